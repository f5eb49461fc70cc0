// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

// The windows in the style QT_STYLE_OVERRIDE names, read from their pixels:
// every caption is drawn whole, and the two radio items' indicators are the
// same image, each inside its row; which controls that style draws itself,
// and that the groups' frames begin alike.

#include "formsfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPoint>
#include <QRadioButton>
#include <QProxyStyle>
#include <QStyle>
#include <QStringList>
#include <QStyleOptionButton>
#include <QTest>

namespace {

// The pixels of a control as its window shows them, its parents included.
QImage shown(QWidget *control)
{
    QWidget *window = control->window();
    return window->grab(QRect(control->mapTo(window, QPoint(0, 0)), control->size())).toImage();
}

// Where a group's frame begins in its box, read from the pixels: the
// leftmost column drawn over half the box's height or more in one run, and
// the top of that run. The ground is the box's top-left pixel, above the
// frame and left of the title.
QPoint frameStart(QWidget *box)
{
    const QImage image = shown(box);
    const QRgb ground = image.pixel(0, 0);
    for (int x = 0; x < image.width() / 2; ++x) {
        int runTop = 0;
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) == ground)
                runTop = y + 1;
            else if (y - runTop + 1 >= image.height() / 2)
                return QPoint(x, runTop);
        }
    }
    return QPoint(-1, -1);
}

QString caption(QWidget *control)
{
    if (auto *box = qobject_cast<QGroupBox *>(control))
        return box->title();
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    return {};
}

void setCaption(QWidget *control, const QString &text)
{
    if (auto *box = qobject_cast<QGroupBox *>(control))
        box->setTitle(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(text);
}

} // namespace

// Built by QTEST_MAIN alone, never parented.
class TestStyles : public QObject // clazy:exclude=ctor-missing-parent-argument
{
    Q_OBJECT

private slots:
    void initTestCase() { SetUpApplication(); }
    void init() { QVERIFY(forms.create()); }
    void cleanup() { forms.destroy(); }

    void captionsAreWhole_data();
    void captionsAreWhole();
    void radioIndicatorsAreAlike();
    void controlsKeepTheStylesDrawing_data();
    void controlsKeepTheStylesDrawing();
    void groupFramesBeginAlike();
    void captionsStandBesideIndicators_data();
    void captionsStandBesideIndicators();

private:
    FormsFixture forms;
};

void TestStyles::captionsAreWhole_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"GroupBox1", "GroupBox2", "StaticText2", "StaticText1", "Swapped", "Common",
                             "StayOnTop", "StaticText2@about", "StaticText1@about", "Button1"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Without its last character a caption looks different, and that
// difference lies inside the control, clear of its right edge: the caption
// was drawn to its end, not cut off by the control or the style.
void TestStyles::captionsAreWhole()
{
    QFETCH(QString, name);
    QWidget *control = nullptr;
    if (name.endsWith(QLatin1String("@about"))) {
        Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        control = Form2->findChild<QWidget *>(name.section(QLatin1Char('@'), 0, 0));
    } else {
        control = forms.child(name.toLatin1().constData());
    }
    QVERIFY(control);
    const QString text = caption(control);
    QVERIFY(!text.isEmpty());
    // The wrapped About texts end on their second line.
    const QImage whole = shown(control);
    setCaption(control, text.chopped(1));
    const QImage shortened = shown(control);
    setCaption(control, text);
    const QRect changed = PixelsDiffering(whole, shortened);
    QVERIFY2(!changed.isEmpty(), qPrintable(QStringLiteral("the last character of \"%1\" is not drawn").arg(text)));
    QVERIFY2(changed.right() < control->width() - 1,
             qPrintable(QStringLiteral("\"%1\" runs to the control's right edge").arg(text)));
}

// Both items' indicators, read where the style puts them, are the same
// image chosen and the same image not chosen, and each lies inside its
// item's row within the group.
void TestStyles::radioIndicatorsAreAlike()
{
    TRadioGroup *group = forms.common();
    QRadioButton *items[] = {group->button(0), group->button(1)};
    QRect indicators[2];
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton option;
        option.initFrom(items[i]);
        option.text = items[i]->text();
        indicators[i] = items[i]->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, items[i]);
        QVERIFY2(items[i]->rect().contains(indicators[i]), "an indicator reaches out of its row");
        QVERIFY2(group->rect().contains(items[i]->geometry()), "a row reaches out of the group");
    }
    QVERIFY2(!items[0]->geometry().intersects(items[1]->geometry()), "the rows overlap");
    auto indicator = [&](int i) { return shown(items[i]).copy(indicators[i]); };

    group->setItemIndex(0);
    const QImage chosen = indicator(0);
    const QImage notChosen = indicator(1);
    QVERIFY(chosen != notChosen);
    // Windows' own style fades an indicator into its new state.
    group->setItemIndex(1);
    QTRY_COMPARE(indicator(1), chosen);
    QTRY_COMPARE(indicator(0), notChosen);
}

void TestStyles::controlsKeepTheStylesDrawing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("fusionIn");
    const QStringList windows{QStringLiteral("windows")};
    QTest::newRow("menu bar") << "MainMenu1" << QStringList();
    QTest::newRow("File menu") << "Menu1" << QStringList();
    QTest::newRow("Help menu") << "Help1" << QStringList();
    // The Windows style's title "Binary Data On Port:" needs more room than its
    // group leaves it, and the groups side by side take one look.
    QTest::newRow("digit group") << "GroupBox1" << windows;
    QTest::newRow("data group") << "GroupBox2" << windows;
    // The field's text and the Windows style's frame round it need more room
    // than the field has.
    QTest::newRow("data field") << "Edit1" << windows;
    QTest::newRow("Swapped") << "Swapped" << QStringList();
    QTest::newRow("Stay On Top") << "StayOnTop" << QStringList();
    QTest::newRow("Common group") << "Common" << windows;
    QTest::newRow("first radio item") << "Common/0" << QStringList();
    QTest::newRow("second radio item") << "Common/1" << QStringList();
    QTest::newRow("OK button") << "Button1" << QStringList();
}

// Each control is drawn by the style at hand wherever its pieces fit the
// layout, and by Fusion's metrics only where the table says they do not:
// Qt's own styles, by name; a desktop's style is not in the table.
void TestStyles::controlsKeepTheStylesDrawing()
{
    QFETCH(QString, name);
    QFETCH(QStringList, fusionIn);
    const QString style = qApp->style()->name().toLower();
    if (style != u"fusion" && style != u"windows")
        QSKIP("the table holds Qt's built-in styles alone");
    QWidget *control = name.startsWith(QLatin1String("Common/"))
        ? forms.common()->button(name.section(QLatin1Char('/'), 1).toInt())
        : forms.child(name.toLatin1().constData());
    QVERIFY(control);
    // A proxy that outlines the indicators on dark schemes draws the rest
    // by the style beneath it.
    const QStyle *drawing = control->style();
    if (const auto *proxy = qobject_cast<const QProxyStyle *>(drawing))
        drawing = proxy->baseStyle();
    const QString drawnBy = drawing->name().toLower();
    QCOMPARE(drawnBy, fusionIn.contains(style) ? QStringLiteral("fusion") : style);
}

// The data group's frame begins where the digit group's does, from its
// box's top-left corner: the two groups side by side are drawn in one look.
void TestStyles::groupFramesBeginAlike()
{
    QWidget *digitGroup = forms.child("GroupBox1");
    QWidget *dataGroup = forms.child("GroupBox2");
    QVERIFY(digitGroup && dataGroup);
    const QPoint digitFrame = frameStart(digitGroup);
    QVERIFY2(digitFrame.x() >= 0, "the digit group draws no frame");
    QCOMPARE(frameStart(dataGroup), digitFrame);
}

void TestStyles::captionsStandBesideIndicators_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fusionGap");
    QTest::addColumn<int>("windowsGap");
    QTest::newRow("first radio item") << "Common/0" << 8 << 8;
    QTest::newRow("second radio item") << "Common/1" << 7 << 7;
    QTest::newRow("Swapped") << "Swapped" << 7 << 7;
    QTest::newRow("Stay On Top") << "StayOnTop" << 7 << 7;
}

// The caption's first inked column stands as many pixels right of the
// indicator as Qt 6.4 and 6.8 put it, in Qt's built-in styles: the capital
// C a pixel further than the A and the S, by its own side bearing.
void TestStyles::captionsStandBesideIndicators()
{
    QFETCH(QString, name);
    QFETCH(int, fusionGap);
    QFETCH(int, windowsGap);
    const QString style = qApp->style()->name().toLower();
    if (style != u"fusion" && style != u"windows")
        QSKIP("the table holds Qt's built-in styles alone");
    auto *button = qobject_cast<QAbstractButton *>(name.startsWith(QLatin1String("Common/"))
        ? forms.common()->button(name.section(QLatin1Char('/'), 1).toInt())
        : forms.child(name.toLatin1().constData()));
    QVERIFY(button);
    const bool radio = qobject_cast<QRadioButton *>(button);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect indicator = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
    // Without the focus, whose frame would stand before the caption.
    button->clearFocus();
    const QImage image = shown(button);
    int inked = -1;
    for (int x = indicator.right() + 1; x < image.width() && inked < 0; ++x)
        for (int y = 0; y < image.height() && inked < 0; ++y)
            if (qGray(image.pixel(x, y)) < 128)
                inked = x;
    QCOMPARE(inked - indicator.right(), style == u"fusion" ? fusionGap : windowsGap);
}

QTEST_MAIN(TestStyles)
#include "tst_styles.moc"
