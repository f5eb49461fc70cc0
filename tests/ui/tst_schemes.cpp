// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

// The main window on the colour schemes desktops give it, light, dark and
// high-contrast, read from its own pixels: the legend, the bars' letters and
// the edges of the check boxes and radio items stand out from what lies
// behind them by the contrast ratios of the Web Content Accessibility
// Guidelines (4.5 : 1 for text, 3 : 1 for a control's edge), and a scheme
// changed while the window is up leaves it as a start in that scheme does.

#include "formsfixture.h"

#include "Startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QList>
#include <QPalette>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The guidelines' relative luminance and contrast ratio, written out here
// apart from the program's own.
double luminance(QColor colour)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The schemes by the colours that matter here: the window's background and
// text, the fields' and the buttons'.
QPalette scheme(QColor window, QColor text, QColor base, QColor button)
{
    QPalette palette(button, window);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    palette.setColor(QPalette::Base, base);
    return palette;
}

QPalette light()
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

// As measured on those desktops, and the classic silver of older ones.
QPalette classicSilver() { return scheme(QColor(0xc0c0c0), QColor(Qt::black), QColor(Qt::white), QColor(0xc0c0c0)); }
QPalette white() { return scheme(QColor(Qt::white), QColor(Qt::black), QColor(Qt::white), QColor(0xf0f0f0)); }
QPalette breezeLight() { return scheme(QColor(0xeff0f1), QColor(0x232629), QColor(0xfcfcfc), QColor(0xfcfcfc)); }
QPalette breezeDark() { return scheme(QColor(0x1c1f22), QColor(0xfcfcfc), QColor(0x141618), QColor(0x292c30)); }
QPalette adwaitaDark() { return scheme(QColor(0x313131), QColor(0xffffff), QColor(0x2d2d2d), QColor(0x373737)); }
QPalette highContrastInverse() { return scheme(QColor(0x2e2e2e), QColor(0xffffff), QColor(Qt::black), QColor(0x2e2e2e)); }

QPalette named(const QString &name)
{
    if (name == QLatin1String("classic silver"))
        return classicSilver();
    if (name == QLatin1String("white"))
        return white();
    if (name == QLatin1String("breeze light"))
        return breezeLight();
    if (name == QLatin1String("breeze dark"))
        return breezeDark();
    if (name == QLatin1String("adwaita dark"))
        return adwaitaDark();
    if (name == QLatin1String("high contrast inverse"))
        return highContrastInverse();
    return light();
}

// A widget's part of its window's pixels.
QImage partOf(const QImage &window, const QWidget *widget)
{
    return window.copy(QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()));
}

// The colour most pixels of a part have: what lies behind what is drawn there.
QColor background(const QImage &image, QRect part)
{
    QHash<QRgb, int> counts;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            ++counts[image.pixel(x, y)];
    const auto most = std::max_element(counts.cbegin(), counts.cend());
    return QColor::fromRgb(most.key());
}

// The pixel that stands out most from the background.
QColor boldest(const QImage &image, QRect part, QColor ground)
{
    QColor found = ground;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            if (const QColor here = image.pixelColor(x, y); contrast(here, ground) > contrast(found, ground))
                found = here;
    return found;
}

// How an indicator's outline shows: on each of its four sides, the pixel of
// the outline's width there (a box's outermost one, a round item's two, as
// smoothing spreads a round line) that stands out most from the background,
// clear of a tick or a chosen item's dot; the weakest side and the strongest.
struct Outline {
    double weakest = 21;
    double strongest = 1;
};

Outline outlineOf(const QImage &image, QRect indicator, int width, QColor ground)
{
    const QPoint c = indicator.center();
    const QRect sides[] = {QRect(QPoint(indicator.left(), c.y()), QSize(width, 1)),
                           QRect(QPoint(indicator.right() - width + 1, c.y()), QSize(width, 1)),
                           QRect(QPoint(c.x(), indicator.top()), QSize(1, width)),
                           QRect(QPoint(c.x(), indicator.bottom() - width + 1), QSize(1, width))};
    Outline outline;
    for (const QRect &side : sides) {
        const double shows = contrast(boldest(image, side, ground), ground);
        outline.weakest = std::min(outline.weakest, shows);
        outline.strongest = std::max(outline.strongest, shows);
    }
    return outline;
}

QRect indicatorOf(QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool radio = qobject_cast<QRadioButton *>(button);
    return button->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                           &option, button);
}

} // namespace

// Built by QTEST_MAIN alone, never parented.
class TestSchemes : public QObject // clazy:exclude=ctor-missing-parent-argument
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void readsOnEveryScheme_data();
    void readsOnEveryScheme();
    void indicatorsOnEveryScheme_data();
    void indicatorsOnEveryScheme();
    void changedSchemeEqualsAFreshStart_data();
    void changedSchemeEqualsAFreshStart();

private:
    QImage plainPixels(QAbstractButton *button);

    FormsFixture forms;
    QPalette started;
};

void TestSchemes::initTestCase()
{
    SetUpApplication();
    started = QApplication::palette();
}

void TestSchemes::cleanup()
{
    forms.destroy();
    QApplication::setPalette(started);
}

void TestSchemes::readsOnEveryScheme_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("live");
    // The legend in another colour than designed; none: as designed.
    QTest::addColumn<QColor>("legendColour");
    for (const char *name :
         {"light", "classic silver", "white", "breeze light", "breeze dark", "adwaita dark", "high contrast inverse"}) {
        QTest::addRow("%s at start", name) << QString::fromLatin1(name) << false << QColor();
        QTest::addRow("%s switched to", name) << QString::fromLatin1(name) << true << QColor();
    }
    // Too light to read on silver: a darker shade of it.
    QTest::newRow("classic silver, a dark green legend") << "classic silver" << false << QColor(0, 100, 0);
    QTest::newRow("classic silver switched to, a dark green legend") << "classic silver" << true << QColor(0, 100, 0);
}

// The legend and the letters on a gray and a red bar. The legend is its
// designed colour where that reads, otherwise the nearest shade of it that
// does; on a light scheme the letters are the window's text where that
// reads on the bar.
void TestSchemes::readsOnEveryScheme()
{
    QFETCH(QString, scheme);
    QFETCH(bool, live);
    QFETCH(QColor, legendColour);
    const QPalette palette = named(scheme);
    if (!live)
        QApplication::setPalette(palette);
    QVERIFY(forms.create());
    if (legendColour.isValid())
        forms.legend()->setProperty("color", legendColour);
    const QColor designed = legendColour.isValid() ? legendColour : DesignedColour("StaticText1");
    QVERIFY(designed.isValid());
    forms.panel('A')->click();
    if (live)
        QApplication::setPalette(palette);
    const QImage window = settledPixels(forms.form1.get());

    const QImage legend = partOf(window, forms.legend());
    const QColor legendGround = background(legend, legend.rect());
    const QColor legendInk = boldest(legend, legend.rect(), legendGround);
    QVERIFY2(contrast(legendInk, legendGround) >= 4.5,
             qPrintable(QStringLiteral("the legend reads at %1 : 1").arg(contrast(legendInk, legendGround))));
    if (contrast(designed, legendGround) >= 4.5) {
        QCOMPARE(legendInk, designed);
    } else {
        // The designed colour's nearest shade that reads: still its hue, and
        // lightened or darkened no further than reading needs.
        QCOMPARE(legendInk.hslHue(), designed.hslHue());
        QCOMPARE(legendInk.hslSaturation(), designed.hslSaturation());
        QVERIFY2(contrast(legendInk, legendGround) < 5,
                 qPrintable(QStringLiteral("the legend, %1, is further from %2 than it need be")
                                .arg(legendInk.name(), designed.name())));
    }

    for (const char bar : {'A', 'B'}) {
        const QImage pixels = partOf(window, forms.panel(bar));
        const QColor fill = barFill(forms.panel(bar));
        const QColor letter = boldest(pixels, pixels.rect().adjusted(2, 2, -2, -2), fill);
        QVERIFY2(contrast(letter, fill) >= 4.5,
                 qPrintable(QStringLiteral("%1's letter reads at %2 : 1").arg(bar).arg(contrast(letter, fill))));
    }
    QCOMPARE(barFill(forms.panel('A')), QColor(255, 0, 0));

    if (luminance(palette.color(QPalette::Window)) > luminance(palette.color(QPalette::WindowText))) {
        const QColor grayFill = barFill(forms.panel('B'));
        if (contrast(palette.color(QPalette::WindowText), grayFill) >= 4.5)
            QCOMPARE(boldest(partOf(window, forms.panel('B')), QRect(2, 2, 13, 45), grayFill),
                     palette.color(QPalette::WindowText));
    }
}

void TestSchemes::indicatorsOnEveryScheme_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("live");
    QTest::addColumn<bool>("ticked");
    for (const char *name : {"light", "breeze dark", "adwaita dark", "high contrast inverse"}) {
        for (const bool live : {false, true}) {
            for (const bool ticked : {false, true})
                QTest::addRow("%s %s, boxes %s", name, live ? "switched to" : "at start", ticked ? "ticked" : "not ticked")
                    << QString::fromLatin1(name) << live << ticked;
        }
    }
}

// The check boxes, ticked or not, and the radio items, the chosen one and
// the other, each beside a plain control of its kind and state drawn by the
// style beneath alone (by a style object of its own: the proxy's base draws
// its parts through the proxy). On a dark scheme each has an outline that
// shows by a control edge's 3 : 1 and is no brighter than that needs, or
// than the style's own: a step towards the text colour, not a ring of it.
// On a light scheme every pixel of the indicator is the plain control's.
void TestSchemes::indicatorsOnEveryScheme()
{
    QFETCH(QString, scheme);
    QFETCH(bool, live);
    QFETCH(bool, ticked);
    const QPalette palette = named(scheme);
    if (!live)
        QApplication::setPalette(palette);
    QVERIFY(forms.create());
    if (ticked) {
        click(forms.swapped());
        click(forms.stayOnTop());
        QVERIFY(forms.swapped()->isChecked() && forms.stayOnTop()->isChecked());
    }
    // No control drawn with the focus or under the mouse.
    forms.edit()->setFocus();
    QTest::mouseMove(forms.form1->windowHandle(), QPoint(forms.form1->width() - 2, forms.form1->height() - 2));
    if (live)
        QApplication::setPalette(palette);
    const QImage window = settledPixels(forms.form1.get());
    QVERIFY(forms.common()->button(0)->isChecked() && !forms.common()->button(1)->isChecked());
    const QList<QAbstractButton *> buttons{forms.swapped(), forms.stayOnTop(), forms.common()->button(0),
                                           forms.common()->button(1)};

    for (QAbstractButton *button : buttons) {
        const QImage plain = plainPixels(button);
        QVERIFY(!plain.isNull());
        if (scheme == QLatin1String("light")) {
            // The indicator and a pixel round it: on Qt 6.11 a radio item's
            // caption stands a pixel from where that style puts it.
            const QRect around = indicatorOf(button).adjusted(-1, -1, 1, 1) & plain.rect();
            QVERIFY2(plain.copy(around) == partOf(window, button).copy(around),
                     qPrintable(QStringLiteral("%1 is not drawn as the style draws it").arg(button->text())));
            continue;
        }
        const QImage pixels = partOf(window, button);
        const QColor ground = background(pixels, pixels.rect());
        const QRect indicator = indicatorOf(button);
        const int width = qobject_cast<QRadioButton *>(button) ? 2 : 1;
        // It shows on what lies behind it, a group's fill or the window's;
        // it is as bright as a step from the window's colour, where the
        // style is told it stands, needs, or as the style's own edge where
        // that already shows more.
        const double shows = outlineOf(pixels, indicator, width, ground).weakest;
        const QColor windowColour = button->palette().color(QPalette::Window);
        const double brightness = outlineOf(pixels, indicator, width, windowColour).strongest;
        const double brightest = std::max(3.5, outlineOf(plain, indicator, width, windowColour).strongest + 0.01);
        QVERIFY2(shows >= 3 && brightness < brightest,
                 qPrintable(QStringLiteral("%1's outline shows at %2 : 1, and at %3 : 1 from the window's colour")
                                .arg(button->text())
                                .arg(shows)
                                .arg(brightness)));
    }
}

// A button's pixels as a plain control of its kind and state draws them in
// its place, alone there, by a style object of the style beneath its own.
QImage TestSchemes::plainPixels(QAbstractButton *button)
{
    const auto *edged = qobject_cast<const QProxyStyle *>(button->style());
    if (!edged)
        return {};
    const std::unique_ptr<QStyle> beneath(QStyleFactory::create(edged->baseStyle()->name()));
    if (!beneath)
        return {};
    std::unique_ptr<QAbstractButton> plain;
    if (qobject_cast<QRadioButton *>(button))
        plain = std::make_unique<QRadioButton>(button->text(), button->parentWidget());
    else
        plain = std::make_unique<QCheckBox>(button->text(), button->parentWidget());
    plain->setStyle(beneath.get());
    plain->setFont(button->font());
    plain->setGeometry(button->geometry());
    plain->setAutoExclusive(false);
    plain->setChecked(button->isChecked());
    button->hide();
    plain->show();
    const QImage pixels = partOf(settledPixels(forms.form1.get()), plain.get());
    button->show();
    return pixels;
}

void TestSchemes::changedSchemeEqualsAFreshStart_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("light to breeze dark") << "light" << "breeze dark";
    QTest::newRow("light to adwaita dark") << "light" << "adwaita dark";
    QTest::newRow("light to high contrast inverse") << "light" << "high contrast inverse";
    QTest::newRow("breeze dark to light") << "breeze dark" << "light";
    QTest::newRow("adwaita dark to classic silver") << "adwaita dark" << "classic silver";
    QTest::newRow("high contrast inverse to breeze dark") << "high contrast inverse" << "breeze dark";
}

// After clicks on a bar, "Swapped" and "Anode", the scheme changes while
// the window is up: every pixel of it, the menu bar's included, is then as
// in a window started in that scheme and given the same clicks.
void TestSchemes::changedSchemeEqualsAFreshStart()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    const auto changeThings = [this] {
        click(forms.panel('G'));
        click(forms.swapped());
        click(forms.common()->button(1));
        // Away from every control, so that nothing is drawn as under the mouse.
        QTest::mouseMove(forms.form1->windowHandle(), QPoint(forms.form1->width() - 2, forms.form1->height() - 2));
    };
    QApplication::setPalette(named(from));
    QVERIFY(forms.create());
    changeThings();
    settledPixels(forms.form1.get());
    QApplication::setPalette(named(to));
    const QImage switched = settledPixels(forms.form1.get());
    forms.destroy();

    QVERIFY(forms.create());
    changeThings();
    const QImage fresh = settledPixels(forms.form1.get());
    QVERIFY(!switched.isNull());
    QVERIFY2(switched == fresh, qPrintable(PicturesDiffer(switched, fresh, forms.form1.get())));
}

QTEST_MAIN(TestSchemes)
#include "tst_schemes.moc"
