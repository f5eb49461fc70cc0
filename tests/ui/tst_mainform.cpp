// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "formsfixture.h"

#include "Startup.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QList>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QStyleHints>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <string_view>

namespace {

// The fills of a dark and of a lit bar. They are compared exactly, both with the bar's color() and
// with pixels of the drawn window, so a fill one shade off fails the tests.
const QColor Gray(128, 128, 128);
const QColor Red(255, 0, 0);

// The About box's two texts, made from the version, its date and the maker's
// contact that the build sets once.
constexpr char aboutVersion[] = "Segmira v " SEGMIRA_VERSION " Date: " SEGMIRA_RELEASE_DATE;
// The compiler joins adjacent string literals, so the macros have to expand to literals. No space
// follows "e-mail:", which keeps the mail address in one piece when aboutTextsFitTheirTwoLines()
// splits this text at its spaces.
constexpr char aboutContact[] = SEGMIRA_MAKER_WEB " e-mail:" SEGMIRA_MAKER_EMAIL;

// The field as drawn with all its text selected and the cursor at one end.
QImage fieldPicture(QLineEdit *edit, bool cursorAtStart)
{
    // A negative length selects backwards from the end: for eight digits, setSelection(8, -8)
    // covers the same text as selectAll() but leaves the cursor at 0. The two pictures can then
    // differ in scrolling, not in what is selected.
    const int length = int(edit->text().size());
    if (cursorAtStart)
        edit->setSelection(length, -length);
    else
        edit->selectAll();
    // Drawn by the widget into a new pixmap, unlike shown(), which reads what already stands in
    // the window.
    return edit->grab().toImage();
}

// What the window has drawn of a widget: its own pixels, read back from the
// window once the pending repaints are done, never drawn anew for the test.
QImage shown(QWidget *widget)
{
    // Repaints asked for by an earlier click are still queued at this point. Without this the grab
    // could return the picture from before the click.
    QCoreApplication::processEvents();
    // grabWindow() takes its rectangle relative to the window whose id it gets, so the widget's
    // corner is mapped to the top-level window and not to its parent.
    const QPoint corner = widget->mapTo(widget->window(), QPoint(0, 0));
    // One fixed format lets two pictures be compared with ==, which QImage answers with false when
    // the formats differ, even for like pixels.
    return widget->screen()
        ->grabWindow(widget->window()->winId(), corner.x(), corner.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The columns of a part of an image that hold anything but the background: the
// first and the last, or -1, -1 when there is none.
std::pair<int, int> inkColumns(const QImage &image, QRect part, QColor background)
{
    // -1 marks that no inked column has been met. Callers use first < 0 as the test for an empty
    // part.
    int first = -1;
    int last = -1;
    for (int x = part.left(); x <= part.right(); ++x)
        for (int y = part.top(); y <= part.bottom(); ++y)
            if (image.pixelColor(x, y) != background) {
                // Columns are visited from left to right, so the first is set once and the last is
                // overwritten by each later inked column: ink in columns 5, 6 and 9 gives {5, 9}.
                if (first < 0)
                    first = x;
                last = x;
                // One inked pixel settles the column. The break leaves the row loop alone, and the
                // search goes on with the next column.
                break;
            }
    return {first, last};
}

// Finds the lowest inked row by scanning upwards and stopping at the first pixel unlike the
// background. The row counts from the top of the image, not of the part, so results from two parts
// of one image can be compared. For text without descenders it is the baseline.
int lastInkRow(const QImage &image, QRect part, QColor background)
{
    for (int y = part.bottom(); y >= part.top(); --y)
        for (int x = part.left(); x <= part.right(); ++x)
            if (image.pixelColor(x, y) != background)
                return y;
    // Nothing but background in the part.
    return -1;
}

// The smallest step at which the columns of a part repeat, or 0.
int repeatStep(const QImage &image, QRect part)
{
    // A step is tried only up to half the width, so a repeat has to show at least twice. Eight
    // digits seven pixels apart, less the gap after the last one, are 55 columns wide: the steps 2
    // to 27 are tried in rising order, and 7 is returned when no smaller one fits. A part of one
    // plain colour would give 2.
    for (int step = 2; step <= part.width() / 2; ++step) {
        bool repeats = true;
        // Each column is compared with the one a step to its right, up to the last that has such a
        // partner. The first unlike pixel clears the flag, which ends both loops.
        for (int x = part.left(); repeats && x + step <= part.right(); ++x)
            for (int y = part.top(); repeats && y <= part.bottom(); ++y)
                repeats = image.pixel(x, y) == image.pixel(x + step, y);
        if (repeats)
            return step;
    }
    return 0;
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// What the window announces to assistive technology, in order.
QStringList &announced()
{
    // Made at the first call and kept for the whole run, so entries outlast a test row.
    // everyChangeIsAnnounced() clears the list before it starts recording.
    static QStringList messages;
    return messages;
}
// A plain function, as QAccessible::installUpdateHandler() takes a function pointer that can carry
// no state. That is why the messages go to the list behind announced().
void recordAnnouncement(QAccessibleEvent *event)
{
    // The type has to be checked before the cast: the handler receives accessibility events of
    // other kinds too, which are no QAccessibleAnnouncementEvent.
    if (event->type() == QAccessible::Announcement)
        announced() << static_cast<QAccessibleAnnouncementEvent *>(event)->message();
}
#endif

} // namespace

// Built by QTEST_MAIN alone, never parented.
class TestMainForm : public QObject // clazy:exclude=ctor-missing-parent-argument
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot once before the first test, and init() and cleanup() around each
    // test function and each of its data rows.
    void initTestCase();
    void init();
    void cleanup();

    // A slot ending in _data is not a test of its own. Qt Test runs it first to fill the table
    // from which the slot of the same name, less the ending, fetches its rows.
    void layout_data();
    void layout();
    void windowSettings();
    void menu();
    void everyTextIsInTheLayoutsFace();
    void onlyCommonHasAHint();
    void tabOrder_data();
    void tabOrder();

    void barClick_data();
    void barClick();
    void barLooksAlikeEachTimeItsColourComesBack();
    void barsAreRaised_data();
    void barsAreRaised();
    void barClickRules_data();
    void barClickRules();
    void barDoubleClickTime_data();
    void barDoubleClickTime();
    void swapped();
    void commonPin();
    void commonPinByArrowKey_data();
    void commonPinByArrowKey();
    void anodeBarTurnsRedWritingZero();
    void pointIsFirstOrLastDigit();
    void stayOnTop();
    void exitClosesWindow();
    void dataFitsItsField_data();
    void dataFitsItsField();

    void dataDigitsStandOverTheLegend();
    void checkBoxesAnswerOverTheirWholeBox_data();
    void checkBoxesAnswerOverTheirWholeBox();
    void radioItemsAnswerOverTheirWholeRow();
    void radioItemsStandInsideTheFrame();
    void radioItemsStandInTheirRows();
    void changesLeaveTheWindowAsDrawnAnew();

    void accessibility();
    void fieldDescribesLegendAndChange_data();
    void fieldDescribesLegendAndChange();
    void fieldTextIsOneAttributeRun();
    void everyChangeIsAnnounced_data();
    void everyChangeIsAnnounced();

    void aboutDialog();
    void aboutTextsFitTheirTwoLines();
    void aboutClosesBy_data();
    void aboutClosesBy();
    void aboutOkToAssistiveTechnology();
    void barsIgnoreClicksWhileAboutIsOpen();

private:
    // Runs About1Click, then while the box is open first `inside`, then
    // `close`. Returns whether the box was open and modal in between, and
    // closed after.
    bool runAbout(const std::function<void()> &inside, const std::function<void()> &close);

    // The windows under test, created anew by init() for each row, so that a lit bar or a swapped
    // order never reaches the next one. changesLeaveTheWindowAsDrawnAnew() destroys them early,
    // and cleanup() then calls destroy() once more.
    FormsFixture forms;
};

void TestMainForm::initTestCase()
{
    // Has to come before the first init(), which creates the windows.
    SetUpApplication();
}

void TestMainForm::init()
{
    // When this fails, Qt Test does not run the test function, which would otherwise reach for
    // windows that do not exist.
    QVERIFY(forms.create());
}

void TestMainForm::cleanup()
{
    forms.destroy();
}

void TestMainForm::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<bool>("bold");

    // The name serves twice, as the row's tag in the test log and as the data from which layout()
    // works out which widget to look for.
    const auto row = [](const char *name, const char *parent, QRect geometry, const char *text, int fontHeight,
                        bool bold = false) {
        QTest::newRow(name) << name << parent << geometry << text << fontHeight << bold;
    };
    // A geometry is relative to the parent named beside it: PanelA at 32, 24 counts from the
    // corner of GroupBox1, not of the window.
    row("GroupBox1", "centralwidget", {8, 0, 113, 185}, "Digit Sample:", 12);
    row("PanelA", "GroupBox1", {32, 24, 49, 17}, "A", 13, true);
    row("PanelB", "GroupBox1", {80, 40, 17, 49}, "B", 13, true);
    row("PanelC", "GroupBox1", {80, 104, 17, 49}, "C", 13, true);
    row("PanelD", "GroupBox1", {32, 152, 49, 17}, "D", 13, true);
    row("PanelE", "GroupBox1", {16, 104, 17, 49}, "E", 13, true);
    row("PanelF", "GroupBox1", {16, 40, 17, 49}, "F", 13, true);
    row("PanelG", "GroupBox1", {32, 88, 49, 17}, "G", 13, true);
    row("PanelP", "GroupBox1", {88, 160, 17, 17}, "P", 13, true);
    row("GroupBox2", "centralwidget", {128, 0, 113, 185}, "Binary Data On Port:", 12);
    row("StaticText2", "GroupBox2", {4, 28, 36, 20}, "Data:", 13);
    row("Edit1", "GroupBox2", {40, 25, 63, 24}, "00000000", 13);
    row("StaticText1", "GroupBox2", {15, 52, 88, 20}, "Bits: 76543210", 13);
    row("Swapped", "GroupBox2", {16, 96, 89, 17}, "Swapped", 13);
    row("Common", "GroupBox2", {8, 120, 97, 57}, "Common Pin:", 13);
    row("StayOnTop", "centralwidget", {8, 192, 97, 17}, "Stay On Top", 13);
    // The About box.
    row("Panel1", "TForm2", {8, 8, 185, 85}, "", 13);
    // Names found in the About box alone, such as this one, need no " (About)" ending, because
    // layout() falls back to that window.
    row("Image2", "Panel1", {8, 8, 32, 32}, "", 13);
    row("StaticText2 (About)", "Panel1", {48, 8, 121, 33}, aboutVersion, 13);
    row("StaticText1 (About)", "Panel1", {8, 40, 169, 33}, aboutContact, 13);
    row("Button1", "TForm2", {64, 102, 75, 25}, "OK", 13);
}

void TestMainForm::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, fontHeight);
    QFETCH(bool, bold);

    // Both windows hold a StaticText1 and a StaticText2. The ending tells them apart: "StaticText2
    // (About)" is looked up as "StaticText2" in Form2, the plain name in the main window.
    const bool inAbout = name.endsWith(u" (About)");
    // The part before the first space. A name without a space comes back whole.
    const QString objectName = name.section(u' ', 0, 0);
    // The cast gives both branches of the conditional one type, which two pointers to different
    // form classes would not have by themselves.
    QWidget *widget = (inAbout ? static_cast<QWidget *>(Form2) : forms.form1.get())->findChild<QWidget *>(objectName);
    if (!widget)
        widget = Form2->findChild<QWidget *>(objectName);
    QVERIFY2(widget, qPrintable(name));
    // A widget not yet shown, such as those of the About box, may not have been given its final
    // font. Polishing settles it before the font is read.
    widget->ensurePolished();

    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), geometry);
    // A group box keeps its caption in the property "title", a label, button or field in "text".
    const QByteArray textProperty = qobject_cast<QGroupBox *>(widget) ? "title" : "text";
    // Panel1 and Image2 have rows with an empty text, and for them the caption is left unchecked.
    if (!text.isEmpty())
        QCOMPARE(widget->property(textProperty).toString(), text);
    QCOMPARE(widget->font().pixelSize(), fontHeight);
    QCOMPARE(widget->font().bold(), bold);
    // family() gives back the name that was asked for, whether or not such a face is installed.
    // The QFontInfo below tells which face was matched to it.
    QCOMPARE(widget->font().family(), QStringLiteral("MS Sans Serif"));
    // The face the text is drawn in: Liberation Sans stands in at the same
    // heights.
    const QFontInfo drawn(widget->font());
    QCOMPARE(drawn.family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(drawn.pixelSize(), fontHeight);
    QCOMPARE(drawn.bold(), bold);
}

void TestMainForm::windowSettings()
{
    TForm1 *form = forms.form1.get();
    QCOMPARE(form->windowTitle(), QStringLiteral("Segmira"));
    QCOMPARE(form->pos(), QPoint(360, 138));
    // The central widget is measured because the window's own height includes the menu bar, which
    // varies with the style. The next check puts it right below that bar.
    QCOMPARE(form->centralWidget()->size(), QSize(249, 215));
    QCOMPARE(form->centralWidget()->y(), form->menuBar()->height());
    // Equal limits mean that the user cannot resize the window.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QCOMPARE(form->layoutDirection(), Qt::LeftToRight);

    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowStaysOnTopHint));

    // Both title bars show the application icon, at either size.
    for (const QWidget *window : {static_cast<QWidget *>(form), static_cast<QWidget *>(Form2)})
        for (const int side : {16, 32}) {
            // Two windows at two sizes make four comparisons. Both pictures are brought to one
            // format, since QImage holds images of different formats for unequal.
            const QImage drawn = window->windowIcon().pixmap(QSize(side, side)).toImage();
            const QImage picture(QStringLiteral(":/icons/segmira-%1.xpm").arg(side));
            QCOMPARE(drawn.convertToFormat(QImage::Format_ARGB32), picture.convertToFormat(QImage::Format_ARGB32));
        }

    // The first state: the layout as designed.
    for (char segment : std::string_view("ABCDEFGP"))
        QCOMPARE(forms.panel(segment)->color(), Gray);
    // No bar lit, cathode chosen and the normal order. The other tests count on starting from this
    // state.
    QCOMPARE(forms.edit()->text(), QStringLiteral("00000000"));
    QVERIFY(forms.edit()->isReadOnly());
    QCOMPARE(forms.legend()->text(), QStringLiteral("Bits: 76543210"));
    const QColor designedLegend = DesignedColour("StaticText1");
    // Two invalid colours compare equal, so without this check a missing design colour and a
    // missing "color" property would pass the next line together.
    QVERIFY(designedLegend.isValid());
    QCOMPARE(forms.legend()->property("color").value<QColor>(), designedLegend);
    // The label in the About box takes the same text colour as the main window.
    const QColor text = forms.form1->palette().color(QPalette::WindowText);
    QCOMPARE(Form2->findChild<QLabel *>(QStringLiteral("StaticText1"))->palette().color(QPalette::WindowText), text);
    QVERIFY(!forms.swapped()->isChecked());
    QCOMPARE(forms.common()->itemIndex(), 0);
    QCOMPARE(forms.common()->items(), QStringList({"Cathode", "Anode"}));
    QVERIFY(!forms.stayOnTop()->isChecked());
    // Tests that expect a click to do nothing rely on this: barClickRules() finds the focus still
    // on Swapped in its rows that end in zeros.
    QCOMPARE(QApplication::focusWidget(), forms.swapped());

    QCOMPARE(Form2->windowTitle(), QStringLiteral("About"));
    // As a child of the main window the About box is destroyed with it by Qt and must not be
    // deleted separately.
    QCOMPARE(Form2->parentWidget(), forms.form1.get());
    QVERIFY(!Form2->isVisible());
}

void TestMainForm::menu()
{
    // The captions are compared whole, so an ampersand that marks a mnemonic would fail here as
    // well.
    const QList<QAction *> bar = forms.form1->menuBar()->actions();
    QCOMPARE(bar.size(), 2);
    QCOMPARE(bar[0]->text(), QStringLiteral("File"));
    QCOMPARE(bar[1]->text(), QStringLiteral("Help"));
    QCOMPARE(bar[0]->menu()->actions().size(), 1);
    QCOMPARE(bar[0]->menu()->actions().constFirst()->text(), QStringLiteral("Exit"));
    QCOMPARE(bar[1]->menu()->actions().size(), 1);
    QCOMPARE(bar[1]->menu()->actions().constFirst()->text(), QStringLiteral("About"));
    // findChildren() searches all levels, so the entries inside the menus are covered along with
    // the two on the bar.
    const QList<QAction *> actions = forms.form1->findChildren<QAction *>();
    for (QAction *action : actions)
        QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->text()));
}

// The menus and every control of both windows, whether the layout names
// its font or not.
void TestMainForm::everyTextIsInTheLayoutsFace()
{
    // findChildren() returns descendants without the window itself, so the two windows start the
    // list.
    QList<QWidget *> widgets{forms.form1.get(), Form2};
    widgets += forms.form1->findChildren<QWidget *>() + Form2->findChildren<QWidget *>();
    for (QWidget *widget : std::as_const(widgets)) {
        widget->ensurePolished();
        const QFontInfo drawn(widget->font());
        // Some widgets Qt makes for itself have no object name. The class name then still tells
        // which one failed.
        const QString where = widget->objectName() + u' ' + QLatin1String(widget->metaObject()->className());
        QVERIFY2(drawn.family() == u"Liberation Sans", qPrintable(where + u' ' + drawn.family()));
        // 12 and 13 pixels are the two text heights found in the table of layout_data().
        QVERIFY2(drawn.pixelSize() == 12 || drawn.pixelSize() == 13, qPrintable(where));
    }
}

void TestMainForm::onlyCommonHasAHint()
{
    QCOMPARE(forms.common()->toolTip(), QStringLiteral("Common Cathode (To GND) or Common Anode (To VCC)"));
    // Both windows are searched, so a hint added to any widget but the Common group fails with
    // that widget's name.
    const QList<QWidget *> widgets = forms.form1->findChildren<QWidget *>() + Form2->findChildren<QWidget *>();
    for (QWidget *widget : widgets)
        if (widget != forms.common())
            QVERIFY2(widget->toolTip().isEmpty(), qPrintable(widget->objectName()));
}

void TestMainForm::tabOrder_data()
{
    QTest::addColumn<int>("chosen");
    QTest::newRow("Cathode chosen") << 0;
    QTest::newRow("Anode chosen") << 1;
}

void TestMainForm::tabOrder()
{
    QFETCH(int, chosen);
    // Set before the focus is placed, so that the walk starts on Swapped whatever the change of
    // choice did to the focus.
    forms.common()->setItemIndex(chosen);
    forms.swapped()->setFocus();

    // Of the two radio buttons only the chosen one is a stop. The list ends where the walk began,
    // which shows that four Tabs close the ring: with Anode chosen, field, Anode, Stay On Top,
    // Swapped.
    const QList<QWidget *> chain{forms.edit(), forms.common()->button(chosen), forms.stayOnTop(),
                                 forms.swapped()};
    for (QWidget *expected : chain) {
        // The key goes to whichever widget has the focus, as it would from the keyboard, not to
        // the one the list expects.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    // Backwards from Swapped, where the loop ended: first over the end of the ring to Stay On Top,
    // then to the chosen item.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), forms.stayOnTop());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), forms.common()->button(chosen));
}

void TestMainForm::barClick_data()
{
    QTest::addColumn<char>("segment");
    QTest::addColumn<QString>("text");
    // Bit 0 is the last digit and bit 7 the first, so the digit for a bit stands at index 7 minus
    // the bit: C, bit 2, is text[5].
    QTest::newRow("A, bit 0") << 'A' << "00000001";
    QTest::newRow("B, bit 1") << 'B' << "00000010";
    QTest::newRow("C, bit 2") << 'C' << "00000100";
    QTest::newRow("D, bit 3") << 'D' << "00001000";
    QTest::newRow("E, bit 4") << 'E' << "00010000";
    QTest::newRow("F, bit 5") << 'F' << "00100000";
    QTest::newRow("G, bit 6") << 'G' << "01000000";
    QTest::newRow("P, bit 7") << 'P' << "10000000";
}

void TestMainForm::barClick()
{
    QFETCH(char, segment);
    QFETCH(QString, text);
    TPanel *bar = forms.panel(segment);

    click(bar);
    // The colour the bar reports and the one it is drawn with are checked apart, as a bar could
    // change the one without repainting the other.
    QCOMPARE(bar->color(), Red);
    QCOMPARE(barFill(bar), Red);
    QCOMPARE(forms.edit()->text(), text);
    QVERIFY(forms.edit()->hasFocus());
    // After each change the field has the focus and its whole text is selected.
    QCOMPARE(forms.edit()->selectedText(), text);
    // The other seven bars must keep their fill: a click on one bar lights no neighbour.
    for (char other : std::string_view("ABCDEFGP"))
        if (other != segment)
            QCOMPARE(barFill(forms.panel(other)), Gray);

    // The same bar toggles back. The test depends on two calls of click() counting as separate
    // clicks, not as the double-click that barClickRules() makes on purpose.
    click(bar);
    QCOMPARE(barFill(bar), Gray);
    QCOMPARE(forms.edit()->text(), QStringLiteral("00000000"));
    QCOMPARE(forms.edit()->selectedText(), QStringLiteral("00000000"));
}

void TestMainForm::barLooksAlikeEachTimeItsColourComesBack()
{
    TPanel *bar = forms.panel('A');
    // Taken before the first click, so that the window's first drawing of the bar is compared too.
    // It makes four gray pictures against three red ones.
    QList<QImage> gray{shown(bar)};
    QList<QImage> red;
    for (int round = 0; round < 3; ++round) {
        click(bar);
        red << shown(bar);
        click(bar);
        gray << shown(bar);
    }
    // Were both lists filled with one and the same picture, the comparisons below would prove
    // nothing.
    QVERIFY(red.constFirst() != gray.constFirst());
    // Fill, bevel and caption alike, from the first showing of a colour on.
    for (int round = 1; round < 4; ++round) {
        // Round 3 exists for gray alone, which is why red is compared under a condition.
        QVERIFY2(gray[round] == gray.constFirst(), qPrintable(QStringLiteral("gray, showing %1").arg(round + 1)));
        if (round < 3)
            QVERIFY2(red[round] == red.constFirst(), qPrintable(QStringLiteral("red, showing %1").arg(round + 1)));
    }
}

void TestMainForm::barsAreRaised_data()
{
    QTest::addColumn<char>("segment");
    for (const char *segment : {"A", "B", "C", "D", "E", "F", "G", "P"})
        QTest::newRow(segment) << segment[0];
}

// The raised bevel a classic panel has, one pixel wide: lit along its top
// and left edges, in shadow along its bottom and right ones, and the fill
// right inside them, in the window's own pixels. The corners, where the
// light meets the shadow, are left out.
void TestMainForm::barsAreRaised()
{
    QFETCH(char, segment);
    TPanel *bar = forms.panel(segment);
    const QImage image = shown(bar);
    // The expected shades come from the bar's own palette, so the test holds for whatever colours
    // the style sets up.
    const QColor light = bar->palette().color(QPalette::Light);
    const QColor shadow = bar->palette().color(QPalette::Dark);
    // With equal shades a flat or sunken edge would pass for a raised one.
    QVERIFY(light != shadow);
    // Taken from the picture rather than from the widget, as the loops below count in the
    // picture's pixels.
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    struct Edge
    {
        // One side of the bevel: where it starts, the way along it, the way from it to the fill,
        // how many pixels it has and their shade.
        const char *name;
        QPoint from, step, inward;
        int length;
        QColor colour;
    };
    // The lengths leave out both corners. PanelA is 49 wide, so right is 48 and the top edge has
    // 47 points, x from 1 to 47.
    const Edge edges[] = {
        {"top", {1, 0}, {1, 0}, {0, 1}, right - 1, light},
        {"left", {0, 1}, {0, 1}, {1, 0}, bottom - 1, light},
        {"bottom", {1, bottom}, {1, 0}, {0, -1}, right - 1, shadow},
        {"right", {right, 1}, {0, 1}, {-1, 0}, bottom - 1, shadow},
    };
    for (const Edge &edge : edges)
        for (int i = 0; i < edge.length; ++i) {
            // On that top edge i = 1 and i = 45 give x = 2 and x = 46. One step inward from those
            // two points the fill itself is checked.
            const QPoint point = edge.from + i * edge.step;
            QVERIFY2(image.pixel(point) == edge.colour.rgb(),
                     qPrintable(QStringLiteral("the %1 edge at %2, %3 is %4, not %5")
                                    .arg(QLatin1String(edge.name))
                                    .arg(point.x())
                                    .arg(point.y())
                                    .arg(image.pixelColor(point).name(), edge.colour.name())));
            // Inside the bevel, beside the corners, no caption reaches.
            if (i == 1 || i == edge.length - 2)
                QCOMPARE(image.pixelColor(point + edge.inward), Gray);
        }
}

void TestMainForm::barClickRules_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("text");
    // One toggle of C sets bit 2. Had both clicks counted, the text would be back at all zeros.
    QTest::newRow("double-click toggles once") << "double" << "00000100";
    // As a screen reader clicks a bar and again at its middle.
    QTest::newRow("a quick second click farther off toggles once") << "quick second" << "00000100";
    // Here C is toggled twice, on and off again, and D once, which leaves bit 3 alone. The click
    // on D keeps the second one on C from completing a double-click.
    QTest::newRow("a quick click on another bar between: each toggles") << "quick between" << "00001000";
    QTest::newRow("release beside the bar: nothing") << "beside" << "00000000";
    QTest::newRow("right button: nothing") << "right" << "00000000";
    QTest::newRow("middle button: nothing") << "middle" << "00000000";
}

void TestMainForm::barClickRules()
{
    QFETCH(QString, gesture);
    QFETCH(QString, text);
    TPanel *bar = forms.panel('C');

    // The last branch serves both "right" and "middle", so a new gesture needs a branch of its own
    // above it.
    if (gesture == u"double")
        doubleClick(bar);
    else if (gesture == u"beside")
        pressAndReleaseBeside(bar);
    else if (gesture == u"quick second")
        quickClicks({{bar, centre(bar) - QPoint(0, 10)}, {bar, centre(bar)}});
    else if (gesture == u"quick between")
        quickClicks({{bar, centre(bar)}, {forms.panel('D'), centre(forms.panel('D'))}, {bar, centre(bar)}});
    else
        click(bar, gesture == u"right" ? Qt::RightButton : Qt::MiddleButton);

    QCOMPARE(forms.edit()->text(), text);
    // C is bit 2.
    QCOMPARE(barFill(bar), text[5] == u'1' ? Red : Gray);
    // A click that does nothing must not move the focus either, so it stays where the window first
    // put it.
    if (text == u"00000000")
        QCOMPARE(QApplication::focusWidget(), forms.swapped());
}

void TestMainForm::barDoubleClickTime_data()
{
    // The double-click time to set, in milliseconds, and the gap between the clicks as a share of
    // it.
    QTest::addColumn<int>("desktops");
    QTest::addColumn<double>("share");
    QTest::addColumn<QString>("text");
    // 0: the platform's own time, as it starts.
    QTest::newRow("within the platform's time, at half of it: once") << 0 << 0.5 << "00000100";
    // Two separate clicks light C and darken it again, so the byte returns to zeros.
    QTest::newRow("past the platform's time: twice") << 0 << 1.25 << "00000000";
    // The gap is 0.6 of 1200, or 720 ms, and in the next row 1.1 of it, 1320 ms.
    QTest::newRow("within a desktop's slower time: once") << 1200 << 0.6 << "00000100";
    QTest::newRow("past a desktop's slower time: twice") << 1200 << 1.1 << "00000000";
    // The gaps are 200 ms and, in the next row, 300 ms, on either side of the 250 ms set.
    QTest::newRow("within a desktop's quicker time: once") << 250 << 0.8 << "00000100";
    QTest::newRow("past a desktop's quicker time: twice") << 250 << 1.2 << "00000000";
}

// Two clicks on a bar, a share of the double-click time apart: within it
// they are a double-click, which toggles the bar once; past it, two clicks.
// The time is the platform's, or what the desktop's setting made it.
void TestMainForm::barDoubleClickTime()
{
    QFETCH(int, desktops);
    QFETCH(double, share);
    QFETCH(QString, text);
    QStyleHints *hints = QGuiApplication::styleHints();
    // Read before it is overridden: it is both the time for the rows with 0 and the value to put
    // back.
    const int platforms = hints->mouseDoubleClickInterval();
    // Ensures that the row at half the time leaves at least 50 ms between its clicks.
    QVERIFY(platforms >= 100);
    if (desktops)
        hints->setMouseDoubleClickInterval(desktops);
    // The setting belongs to the whole application and would carry over to later tests. The guard
    // puts it back also when a failed check returns early.
    const auto restore = qScopeGuard([&] { hints->setMouseDoubleClickInterval(platforms); });
    TPanel *bar = forms.panel('C');
    // The share of whichever time is in force, rounded to whole milliseconds.
    const auto gap = ulong(std::lround(share * (desktops ? desktops : platforms)));

    quickClicks({{bar, centre(bar)}, {bar, centre(bar)}}, gap);
    QCOMPARE(forms.edit()->text(), text);
}

void TestMainForm::swapped()
{
    // B and C are bits 1 and 2 and give 00000110. The pattern is not symmetric, so its mirror
    // image 01100000 can be told from it.
    click(forms.panel('B'));
    click(forms.panel('C'));
    // The clicks on the bars left the focus in the field. Moving it away lets the later check show
    // that Swapped brings it back.
    forms.swapped()->setFocus();

    click(forms.swapped());
    QVERIFY(forms.swapped()->isChecked());
    QCOMPARE(forms.legend()->text(), QStringLiteral("Bits: 01234567"));
    QCOMPARE(forms.edit()->text(), QStringLiteral("01100000"));
    QVERIFY(forms.edit()->hasFocus());
    QCOMPARE(forms.edit()->selectedText(), QStringLiteral("01100000"));
    // Swapping reorders the digits and leaves the picture alone: B stays lit and A dark, although
    // the text now reads the other way round.
    QCOMPARE(barFill(forms.panel('B')), Red);
    QCOMPARE(barFill(forms.panel('A')), Gray);

    click(forms.swapped());
    QCOMPARE(forms.legend()->text(), QStringLiteral("Bits: 76543210"));
    QCOMPARE(forms.edit()->text(), QStringLiteral("00000110"));
    QCOMPARE(forms.edit()->selectedText(), QStringLiteral("00000110"));
}

void TestMainForm::commonPin()
{
    click(forms.panel('B'));
    click(forms.panel('C'));
    forms.swapped()->setFocus();
    QRadioButton *cathode = forms.common()->button(0);
    QRadioButton *anode = forms.common()->button(1);

    // Cathode is chosen already, so the click changes neither the byte nor the choice, and the
    // focus does not go to the field as it does after a real change.
    click(cathode);
    QCOMPARE(forms.edit()->text(), QStringLiteral("00000110"));
    QVERIFY(!forms.edit()->hasFocus());
    QCOMPARE(forms.common()->itemIndex(), 0);

    click(anode);
    QCOMPARE(forms.common()->itemIndex(), 1);
    // Anode inverts every digit: 00000110 becomes 11111001.
    QCOMPARE(forms.edit()->text(), QStringLiteral("11111001"));
    QVERIFY(forms.edit()->hasFocus());
    QCOMPARE(forms.edit()->selectedText(), QStringLiteral("11111001"));
    // The same two bars stay lit under either choice; only the byte written for them changes.
    for (char segment : std::string_view("ABCDEFGP"))
        QCOMPARE(barFill(forms.panel(segment)), segment == 'B' || segment == 'C' ? Red : Gray);

    // A second click on the chosen item must not invert the byte again.
    click(anode);
    QCOMPARE(forms.edit()->text(), QStringLiteral("11111001"));

    click(cathode);
    QCOMPARE(forms.edit()->text(), QStringLiteral("00000110"));
}

void TestMainForm::commonPinByArrowKey_data()
{
    // Two starting items and four keys make eight rows.
    QTest::addColumn<int>("from");
    QTest::addColumn<Qt::Key>("key");
    // Two items: every arrow moves the choice to the other one, round the
    // ends where it has to.
    for (const int from : {0, 1})
        for (const auto &[key, name] : {std::pair{Qt::Key_Up, "Up"}, std::pair{Qt::Key_Down, "Down"},
                                        std::pair{Qt::Key_Left, "Left"}, std::pair{Qt::Key_Right, "Right"}})
            QTest::addRow("%s on %s", name, from == 0 ? "Cathode" : "Anode") << from << key;
}

void TestMainForm::commonPinByArrowKey()
{
    QFETCH(int, from);
    QFETCH(Qt::Key, key);
    forms.common()->setItemIndex(from);
    // A click on the chosen item gives it the focus and changes nothing.
    QRadioButton *item = forms.common()->button(from);
    click(item);
    QCOMPARE(QApplication::focusWidget(), item);

    QTest::keyClick(item, key);
    // With two items, 1 - from is the other one: 0 becomes 1 and 1 becomes 0.
    QCOMPARE(forms.common()->itemIndex(), 1 - from);
    QVERIFY(forms.common()->button(1 - from)->isChecked());
    // No bar is lit, so the byte is all zeros for cathode and all ones for anode, according to the
    // item the key moved to.
    QCOMPARE(forms.edit()->text(), from == 0 ? QStringLiteral("11111111") : QStringLiteral("00000000"));
    QVERIFY(forms.edit()->hasFocus());
}

void TestMainForm::anodeBarTurnsRedWritingZero()
{
    // With no bar lit, anode writes a one for every segment, so a lit bar shows as a zero: G, bit
    // 6, clears the second digit.
    click(forms.common()->button(1));
    QCOMPARE(forms.edit()->text(), QStringLiteral("11111111"));
    click(forms.panel('G'));
    QCOMPARE(barFill(forms.panel('G')), Red);
    QCOMPARE(forms.edit()->text(), QStringLiteral("10111111"));
}

void TestMainForm::pointIsFirstOrLastDigit()
{
    click(forms.panel('P'));
    QCOMPARE(forms.edit()->text(), QStringLiteral("10000000"));
    click(forms.swapped());
    QCOMPARE(forms.edit()->text(), QStringLiteral("00000001"));
    // Off and on again while swapped: the point's bit has to return to the last digit, where it
    // stood before.
    click(forms.panel('P'));
    click(forms.panel('P'));
    QCOMPARE(forms.edit()->text(), QStringLiteral("00000001"));
}

void TestMainForm::stayOnTop()
{
    TForm1 *form = forms.form1.get();
    // A state unlike the first one, with a bar lit and the order swapped, so that a window reset
    // by the change of flags would be noticed.
    click(forms.panel('A'));
    click(forms.swapped());
    // The earlier clicks selected the field's text. With the selection gone, one found later can
    // only have come from Stay On Top.
    forms.edit()->deselect();
    const QPoint place = form->pos();
    // A picture of the whole group with the bars, to be compared after the change.
    const QImage digit = forms.child("GroupBox1")->grab().toImage();

    click(forms.stayOnTop());
    QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
    // The widget and its native window keep flags of their own, so both are asked.
    QVERIFY(form->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    // In Qt a change of window flags can hide the window or make its native window anew, which is
    // why visibility and place are checked.
    QVERIFY(form->isVisible());
    QCOMPARE(form->pos(), place);
    // Unlike Swapped and Common Pin, this box keeps the focus and leaves the field's selection
    // alone.
    QCOMPARE(QApplication::focusWidget(), forms.stayOnTop());
    QVERIFY(!forms.edit()->hasSelectedText());
    QCOMPARE(forms.edit()->text(), QStringLiteral("10000000"));
    QCOMPARE(forms.legend()->text(), QStringLiteral("Bits: 01234567"));
    QVERIFY(forms.swapped()->isChecked());
    QCOMPARE(forms.child("GroupBox1")->grab().toImage(), digit);

    click(forms.stayOnTop());
    QVERIFY(!(form->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(!(form->windowHandle()->flags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(form->pos(), place);
    QVERIFY(!forms.edit()->hasSelectedText());
}

void TestMainForm::exitClosesWindow()
{
    // Triggers the menu's action directly, without opening the menu.
    forms.child<QAction>("Exit1")->trigger();
    QVERIFY(!forms.form1->isVisible());
}

void TestMainForm::dataFitsItsField_data()
{
    // The letters of the bars to click, one after the other. "AP" sets bit 0 and bit 7, the two
    // outermost digits; the empty row clicks nothing.
    QTest::addColumn<QString>("bars");
    QTest::newRow("00000000") << "";
    QTest::newRow("11111111") << "ABCDEFGP";
    QTest::newRow("10000001") << "AP";
}

void TestMainForm::dataFitsItsField()
{
    QFETCH(QString, bars);
    for (QChar bar : bars)
        click(forms.panel(bar.toLatin1()));
    QLineEdit *edit = forms.edit();
    // selectAll() leaves the cursor at the end: a field too narrow for its
    // text would scroll there and hide part of the first digit.
    QCOMPARE(fieldPicture(edit, false), fieldPicture(edit, true));

    // The label has to hold the legend in either order, whichever of the two is showing.
    for (const char *legend : {"Bits: 76543210", "Bits: 01234567"})
        QVERIFY(QFontMetrics(forms.legend()->font()).horizontalAdvance(QLatin1String(legend))
                <= forms.legend()->width());
}

void TestMainForm::dataDigitsStandOverTheLegend()
{
    TEdit *edit = forms.edit();
    forms.swapped()->setFocus(); // no cursor, no selection
    for (const bool swapped : {false, true}) {
        // The first round finds the normal order in place; the second clicks the box once to swap
        // it.
        if (forms.swapped()->isChecked() != swapped)
            click(forms.swapped());
        // The click on Swapped sent the focus to the field and selected its text. Without moving
        // it back, the picture would show the selection in place of plain ink on the base colour.
        forms.swapped()->setFocus();
        // One picture of the whole window, so that field, legend and label are measured in the
        // same coordinates.
        const QImage window = forms.form1->grab().toImage();
        const QColor base = edit->palette().color(QPalette::Base);
        // The text's rows, clear of the shading some styles draw inside the
        // frame's corners.
        const QPoint place = edit->mapTo(forms.form1.get(), QPoint(0, 0));
        const QRect inside = edit->frameInside().translated(place).adjusted(0, 2, 0, -2);
        const auto [first, last] = inkColumns(window, inside, base);
        // Strictly greater: at least one column of background has to lie between the frame and the
        // digit.
        QVERIFY2(first > inside.left(), "no background between the frame and the first digit");
        QVERIFY2(last < inside.right(), "no background between the last digit and the frame");

        // "00000000": the same picture at every whole-pixel step.
        const QRect digits(first, inside.top(), last - first + 1, inside.height());
        const int step = repeatStep(window, digits);
        QVERIFY2(step > 0, "the digits do not repeat at a whole-pixel step");
        // Rounded up because of that missing gap: with a step of 7 and a width of 55, (55 + 6) / 7
        // gives 8, where plain division would give 7.
        QCOMPARE((digits.width() + step - 1) / step, 8);

        // The legend's "0" is the last digit in the normal order and the
        // first in the swapped one; it stands over the data's.
        QLabel *legend = forms.legend();
        const QRect legendRect(legend->mapTo(forms.form1.get(), QPoint(0, 0)), legend->size());
        // The corner pixel stands for the legend's background, as no glyph reaches there.
        const QColor face = window.pixelColor(legendRect.topLeft());
        const auto [legendFirst, legendLast] = inkColumns(window, legendRect, face);
        // In the normal order the legend ends in its "0", so the right edges of both last digits
        // are compared. In the swapped order it is the left edges of the first ones.
        int zeroEdge = legendLast;
        int dataEdge = last;
        if (swapped) {
            // The digits follow the widest gap in the legend: the space.
            int gapEnd = legendFirst;
            int widest = 0;
            // Counts empty columns since the last inked one. At each inked column the count is
            // compared with the widest so far and starts again, so gaps of 1, 1, 4 and 1 leave
            // gapEnd on the column after the 4.
            for (int x = legendFirst, gap = 0; x <= legendLast; ++x) {
                // A part one column wide: a negative first means that the column holds no ink.
                if (inkColumns(window, QRect(x, legendRect.top(), 1, legendRect.height()), face).first < 0) {
                    ++gap;
                } else {
                    if (gap > widest) {
                        widest = gap;
                        gapEnd = x;
                    }
                    gap = 0;
                }
            }
            zeroEdge = gapEnd;
            dataEdge = first;
        }
        // Compared within two pixels, as field and label are separate widgets that place their
        // text on their own.
        QVERIFY2(std::abs(zeroEdge - dataEdge) <= 2,
                 qPrintable(QStringLiteral("legend digit at %1, data digit at %2").arg(zeroEdge).arg(dataEdge)));

        // "Data:" stands on the digits' baseline.
        QLabel *label = forms.child<QLabel>("StaticText2");
        const QRect labelRect(label->mapTo(forms.form1.get(), QPoint(0, 0)), label->size());
        // Neither "Data:" nor the digits have a descender, so the last inked row of each is its
        // baseline.
        const int labelBaseline = lastInkRow(window, labelRect, window.pixelColor(labelRect.topLeft()));
        const int digitsBaseline = lastInkRow(window, digits, base);
        QVERIFY2(std::abs(labelBaseline - digitsBaseline) <= 1,
                 qPrintable(QStringLiteral("Data: on row %1, digits on %2").arg(labelBaseline).arg(digitsBaseline)));
    }
}

void TestMainForm::checkBoxesAnswerOverTheirWholeBox_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Swapped") << "Swapped";
    QTest::newRow("Stay On Top") << "StayOnTop";
}

void TestMainForm::checkBoxesAnswerOverTheirWholeBox()
{
    QFETCH(QString, name);
    auto *box = forms.child<QCheckBox>(name.toLatin1().constData());
    QWindow *window = forms.form1->windowHandle();
    // Right of the caption, inside the box.
    const QPoint beside(box->width() - 2, box->height() / 2);
    // Makes sure the point lies to the right of the caption, or the test would press on the text
    // and show nothing about the rest of the box.
    QVERIFY(QFontMetrics(box->font()).horizontalAdvance(box->text()) + 20 < beside.x());

    // Sent to the window rather than to the box, so that Qt itself finds the widget under the
    // point, as it does for a real mouse.
    QTest::mousePress(window, Qt::LeftButton, {}, inWindow(box, beside));
    QVERIFY2(box->isDown(), "no pressed look while the button is held");
    QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(box, beside));
    QVERIFY(box->isChecked());
    // The checked box must have had its effect too, not merely changed its mark.
    if (name == u"Swapped")
        QCOMPARE(forms.legend()->text(), QStringLiteral("Bits: 01234567"));
    QTest::mouseClick(window, Qt::LeftButton, {}, inWindow(box, beside));
    QVERIFY(!box->isChecked());
}

void TestMainForm::radioItemsAnswerOverTheirWholeRow()
{
    QRadioButton *cathode = forms.common()->button(0);
    QRadioButton *anode = forms.common()->button(1);
    QWindow *window = forms.form1->windowHandle();
    // Two pixels in from the item's right edge, at half its height.
    const auto besideText = [](QRadioButton *item) { return inWindow(item, QPoint(item->width() - 2, item->height() / 2)); };
    forms.swapped()->setFocus();

    // Cathode is chosen from the start, so this click has to leave choice and byte as they are.
    QTest::mouseClick(window, Qt::LeftButton, {}, besideText(cathode));
    QCOMPARE(forms.common()->itemIndex(), 0);
    QCOMPARE(forms.edit()->text(), QStringLiteral("00000000"));
    QTest::mouseClick(window, Qt::LeftButton, {}, besideText(anode));
    QCOMPARE(forms.common()->itemIndex(), 1);
    QCOMPARE(forms.edit()->text(), QStringLiteral("11111111"));
    QVERIFY(forms.edit()->hasFocus());
    QTest::mouseClick(window, Qt::LeftButton, {}, besideText(cathode));
    QCOMPARE(forms.common()->itemIndex(), 0);
    QCOMPARE(forms.edit()->text(), QStringLiteral("00000000"));
}

void TestMainForm::radioItemsStandInsideTheFrame()
{
    TRadioGroup *group = forms.common();
    // The frame as the style draws it, without the items; then the items.
    QImage frame(group->size(), QImage::Format_RGB32);
    frame.fill(group->palette().color(QPalette::Window));
    // DrawChildren is left out of the flags, so the group paints its frame and caption without the
    // radio buttons.
    group->render(&frame, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QImage whole = group->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A spot between the frame's sides near its bottom, taken as the plain background that every
    // later comparison is made with.
    const QColor inner = frame.pixelColor(group->width() / 2, group->height() - 8);

    // The frame's side lines: columns mostly unlike its inner background; above
    // and below the items' room, the first rows with anything drawn between
    // them: a frame line, or the caption where the style draws it across
    // the line.
    const auto lineColumn = [&](int x) {
        // Each unlike pixel adds one. More than half the rows have to differ, so a column that
        // merely crosses the caption or the horizontal lines does not count as a side line.
        int unlike = 0;
        for (int y = 0; y < frame.height(); ++y)
            unlike += frame.pixelColor(x, y) != inner;
        return unlike > frame.height() / 2;
    };
    // Searches outwards from the middle. The loop also ends at the image's edge without a line
    // found, which the check after all four searches catches.
    int left = frame.width() / 2;
    while (left > 0 && !lineColumn(left))
        --left;
    int right = frame.width() / 2;
    while (right < frame.width() - 1 && !lineColumn(right))
        ++right;
    // Looks between the side lines alone, so left and right must have been found before this is
    // called.
    const auto drawnRow = [&](int y) {
        for (int x = left + 1; x < right; ++x)
            if (frame.pixelColor(x, y) != inner)
                return true;
        return false;
    };
    int top = frame.height() / 2;
    while (top > 0 && !drawnRow(top))
        --top;
    int bottom = frame.height() / 2;
    while (bottom < frame.height() - 1 && !drawnRow(bottom))
        ++bottom;
    // Windows' own style draws the side lines on the box's outermost columns.
    QVERIFY2(lineColumn(left) && lineColumn(right) && drawnRow(top) && drawnRow(bottom), "no frame found");

    QList<QRect> items;
    for (int i = 0; i < 2; ++i) {
        // Grows around each pixel in which the full picture differs from the bare frame, and so
        // becomes the box around what the item really draws. It is usually smaller than the item's
        // geometry.
        QRect drawn;
        const QRect row = group->button(i)->geometry();
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x)
                if (whole.pixel(x, y) != frame.pixel(x, y))
                    drawn |= QRect(x, y, 1, 1);
        // An empty rectangle has no meaningful edges to hold against the frame.
        QVERIFY2(!drawn.isEmpty(), "an item draws nothing");
        QVERIFY2(drawn.top() > top && drawn.bottom() < bottom && drawn.left() > left && drawn.right() < right,
                 qPrintable(QStringLiteral("item %1 drawn at %2,%3 %4x%5 crosses the frame inside %6..%7, %8..%9")
                                .arg(i).arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())
                                .arg(left).arg(right).arg(top).arg(bottom)));
        items << drawn;
    }
    // The first item's drawing has to end above the second's, so the two do not overlap.
    QVERIFY(items[0].bottom() < items[1].top());
}

// The style the group is drawn by leaves its own room inside the frame; in
// it, the items stand eight pixels in from the left edge, in rows of one
// height, one under the other.
void TestMainForm::radioItemsStandInTheirRows()
{
    const QString style = forms.common()->style()->name().toLower();
    // The rows join without a gap: 21 + 16 = 37 in the one style, 17 + 19 = 36 in the other.
    const QMap<QString, QList<QRect>> rows{
        {QStringLiteral("fusion"), {QRect(8, 21, 86, 16), QRect(8, 37, 86, 16)}},
        {QStringLiteral("windows"), {QRect(8, 17, 87, 19), QRect(8, 36, 87, 19)}},
    };
    // Another style may place the items differently, and no positions are laid down for it here.
    if (!rows.contains(style))
        QSKIP("no designed rows for this style");
    const QList<QRect> designed = rows.value(style);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(forms.common()->button(i)->geometry(), designed[i]);
}

void TestMainForm::aboutTextsFitTheirTwoLines()
{
    const QList<QLabel *> labels = Form2->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        // The label that holds the picture has no text to measure.
        if (label->text().isEmpty())
            continue;
        label->ensurePolished();
        const QRect room(QPoint(0, 0), label->size());
        // Wraps the text at the label's width. Too many lines make the result higher than the
        // room, and a word too long to wrap makes it wider.
        const QRect needed = QFontMetrics(label->font()).boundingRect(room, Qt::TextWordWrap, label->text());
        QVERIFY2(needed.height() <= room.height() && needed.width() <= room.width(),
                 qPrintable(label->text()));
    }
    // The site address and the mail address each keep to one line.
    const QString contact = Form2->findChild<QLabel *>(QStringLiteral("StaticText1"))->text();
    const QStringList parts = contact.split(u' ');
    // 169 is the width the layout gives this label. A part wider than that could not stay on one
    // line.
    for (const QString &part : parts)
        QVERIFY2(QFontMetrics(Form2->font()).horizontalAdvance(part) <= 169, qPrintable(part));
}

// After changes of every control that paints over what lies behind it, the
// window shows what a window drawn from nothing in the same state shows.
// Run at fractional scale factors too, where the controls' edges fall
// inside device pixels.
void TestMainForm::changesLeaveTheWindowAsDrawnAnew()
{
    // Each control is changed and changed back: Anode then Cathode, Swapped twice, the bar twice.
    // The choices end as they began, so anything a repaint left behind shows as a difference.
    // Written as a function of the form, since the second window needs its own widgets in the same
    // order.
    const auto controlsToChange = [](TForm1 *form) {
        auto *common = form->findChild<TRadioGroup *>(QStringLiteral("Common"));
        auto *swapped = form->findChild<QCheckBox *>(QStringLiteral("Swapped"));
        auto *bar = form->findChild<TPanel *>(QStringLiteral("PanelA"));
        return QList<QWidget *>{common->button(1), common->button(0), swapped, swapped, bar, bar};
    };
    const QList<QWidget *> controls = controlsToChange(forms.form1.get());
    for (QWidget *control : controls) {
        click(control);
        // Away from every control, so that nothing is drawn as under the mouse.
        QTest::mouseMove(forms.form1->windowHandle(), QPoint(forms.form1->width() - 2, forms.form1->height() - 2));
    }
    const QImage changed = settledPixels(forms.form1.get());
    // The first window has to be gone before the second is made, so that the two never stand on
    // the screen together.
    forms.destroy();

    const std::unique_ptr<TForm1> fresh = CreateForms();
    const QList<QWidget *> freshControls = controlsToChange(fresh.get());
    // The same changes by calls instead of the mouse, and before show(), so that the window is
    // first painted in its final state.
    for (QWidget *control : freshControls) {
        if (auto *bar = qobject_cast<TPanel *>(control))
            bar->click();
        else
            qobject_cast<QAbstractButton *>(control)->click();
    }
    fresh->show();
    // An inactive window can be drawn differently, for instance without its focus mark.
    QVERIFY(QTest::qWaitForWindowActive(fresh.get()));
    const QImage drawnAnew = settledPixels(fresh.get());
    // Two null images compare equal, so a failed grab would otherwise pass.
    QVERIFY(!changed.isNull());
    QVERIFY2(changed == drawnAnew, qPrintable(PicturesDiffer(changed, drawnAnew, fresh.get())));
}

void TestMainForm::accessibility()
{
    const auto name = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    const auto description = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
    };
    // In the order of the letters "ABCDEFGP" used as the index below; the eighth bar is the
    // decimal point.
    const QStringList barNames{"Segment A", "Segment B", "Segment C", "Segment D",
                               "Segment E", "Segment F", "Segment G", "Decimal point"};
    for (int i = 0; i < 8; ++i) {
        TPanel *bar = forms.panel("ABCDEFGP"[i]);
        QCOMPARE(name(bar), barNames[i]);
        QCOMPARE(description(bar), QStringLiteral("dark"));
        QVERIFY(!QAccessible::queryAccessibleInterface(bar)->state().focusable);
        QCOMPARE(bar->focusPolicy(), Qt::NoFocus);
    }

    click(forms.panel('A'));
    QCOMPARE(description(forms.panel('A')), QStringLiteral("lit"));
    // Anode turns A's digit from one to zero, but the description follows the picture, so A is
    // still lit and B still dark.
    click(forms.common()->button(1));
    QCOMPARE(description(forms.panel('A')), QStringLiteral("lit"));
    QCOMPARE(description(forms.panel('B')), QStringLiteral("dark"));
    click(forms.panel('B'));
    QCOMPARE(description(forms.panel('B')), QStringLiteral("lit"));
    click(forms.panel('A'));
    QCOMPARE(description(forms.panel('A')), QStringLiteral("dark"));

    // A bar is a check box whose checked state is whether it is lit, in the
    // picture; its one action, a toggle, is a click, and a modal box blocks
    // it.
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(forms.panel('C'));
    QCOMPARE(bar->role(), QAccessible::CheckBox);
    QVERIFY(bar->state().checkable);
    QVERIFY(!bar->state().checked);
    QCOMPARE(bar->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
    // Moves the focus off the field, so that the checks below show the toggle bringing it there as
    // a mouse click does.
    forms.swapped()->setFocus();
    bar->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(bar->state().checked);
    QCOMPARE(barFill(forms.panel('C')), Red);
    // B and C are lit under anode: 00000110 inverted.
    QCOMPARE(forms.edit()->text(), QStringLiteral("11111001"));
    QVERIFY(forms.edit()->hasFocus());
    QCOMPARE(forms.edit()->selectedText(), QStringLiteral("11111001"));
    QVERIFY(QAccessible::queryAccessibleInterface(forms.panel('A'))->state().checked == false);
    // The same toggle with the About box open. Had it gone through, C would be dark and the byte
    // 11111101.
    QVERIFY(runAbout([&] { bar->actionInterface()->doAction(QAccessibleActionInterface::toggleAction()); },
                     [] { Form2->close(); }));
    QCOMPARE(forms.edit()->text(), QStringLiteral("11111001"));

    // The read-only field offers its text for reading only.
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(forms.edit());
    QVERIFY(field->state().readOnly);
    // Without this interface assistive technology has no means to insert or delete text.
    QVERIFY(!field->editableTextInterface());
    QVERIFY(field->textInterface());
    QCOMPARE(field->textInterface()->text(0, 8), QStringLiteral("11111001"));
    // Setting the value by the general route has to be ignored as well.
    field->setText(QAccessible::Value, QStringLiteral("hello"));
    QCOMPARE(forms.edit()->text(), QStringLiteral("11111001"));

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // From Qt 6.8 on the legend is part of the field's name. Before that it is in the description,
    // which fieldDescribesLegendAndChange() checks.
    QCOMPARE(name(forms.edit()), QStringLiteral("Port byte. Bits: 76543210"));
#else
    QCOMPARE(name(forms.edit()), QStringLiteral("Port byte"));
#endif
    QCOMPARE(QAccessible::queryAccessibleInterface(forms.edit())->text(QAccessible::Value),
             QStringLiteral("11111001"));
    QCOMPARE(name(forms.legend()), QStringLiteral("Bits: 76543210"));
    QCOMPARE(name(forms.swapped()), QStringLiteral("Swapped"));
    // A group inside a group would take the outer title for its name.
    QCOMPARE(name(forms.common()), QStringLiteral("Common Pin"));
    QCOMPARE(name(forms.common()->button(1)), QStringLiteral("Anode"));
    QCOMPARE(name(forms.stayOnTop()), QStringLiteral("Stay On Top"));
}

void TestMainForm::fieldDescribesLegendAndChange_data()
{
    // Clicks, one character each: a bar's letter, S for Swapped, N for
    // Anode, K for Cathode, T for Stay On Top.
    QTest::addColumn<QString>("clicks");
    // Written out in full as versions before 6.8 give it; for later ones the test takes the legend
    // from its end.
    QTest::addColumn<QString>("description");
    QTest::newRow("fresh") << "" << "Bits: 76543210";
    QTest::newRow("a bar lit") << "B" << "Segment B lit. Bits: 76543210";
    QTest::newRow("the bar dark again") << "BB" << "Segment B dark. Bits: 76543210";
    QTest::newRow("the point") << "P" << "Decimal point lit. Bits: 76543210";
    // Swapping replaces what was said of B: after it the legend stands alone.
    QTest::newRow("swapped") << "BS" << "Bits: 01234567";
    QTest::newRow("swapped back") << "SS" << "Bits: 76543210";
    QTest::newRow("a bar while swapped") << "SA" << "Segment A lit. Bits: 01234567";
    QTest::newRow("anode") << "N" << "Common Pin: Anode. Bits: 76543210";
    QTest::newRow("cathode again") << "NK" << "Common Pin: Cathode. Bits: 76543210";
    QTest::newRow("a bar under anode") << "NG" << "Segment G lit. Bits: 76543210";
    // Stay On Top leaves the message of the last real change in place.
    QTest::newRow("stay on top says nothing") << "DT" << "Segment D lit. Bits: 76543210";
}

// A screen reader reads the field with the legend: where Qt cannot
// announce, the description, the legend after what the last change did;
// where it can, the end of the field's name, and no description.
void TestMainForm::fieldDescribesLegendAndChange()
{
    QFETCH(QString, clicks);
    QFETCH(QString, description);
    // S, N, K and T are no bar's letter, so whatever falls through to the last branch names a bar.
    for (const QChar letter : clicks) {
        if (letter == u'S')
            click(forms.swapped());
        else if (letter == u'N' || letter == u'K')
            click(forms.common()->button(letter == u'N' ? 1 : 0));
        else if (letter == u'T')
            click(forms.stayOnTop());
        else
            click(forms.panel(letter.toLatin1()));
    }
    const QAccessibleInterface *field = QAccessible::queryAccessibleInterface(forms.edit());
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The part after the last ". " is the legend: "Segment B lit. Bits: 76543210" leaves "Bits:
    // 76543210", and the name expected is "Port byte. Bits: 76543210".
    QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Port byte. ") + description.section(QStringLiteral(". "), -1));
    QCOMPARE(field->text(QAccessible::Description), QString());
#else
    QCOMPARE(field->text(QAccessible::Description), description);
#endif
}

// One run of attributes covers the whole text, at every offset, so that a
// screen reader reads the byte whole.
void TestMainForm::fieldTextIsOneAttributeRun()
{
    click(forms.panel('A'));
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(forms.edit())->textInterface();
    // Eight is the position after the last digit, where the cursor can stand, so it is asked about
    // as well.
    for (int offset = 0; offset <= 8; ++offset) {
        // A value no answer would have, so a call that leaves start and end untouched fails the
        // comparison.
        int start = -2;
        int end = -2;
        text->attributes(offset, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, 8));
    }
}

void TestMainForm::everyChangeIsAnnounced_data()
{
    // Clicks: a bar's letter, or S for Swapped toggled as assistive
    // technology toggles it, without moving the focus.
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QStringList>("announcements");
    const QString a = QStringLiteral("Segment A lit");
    // The focus starts on Swapped, so the change moves it to the field and the message carries no
    // byte.
    QTest::newRow("the first change, which moves the focus") << "A" << QStringList{a};
    // By the second click the field has the focus, so the new byte follows the message: A and B
    // are bits 0 and 1, 00000011.
    QTest::newRow("a bar while the field has the focus") << "AB" << QStringList{a, "Segment B lit. 00000011"};
    QTest::newRow("the same bar again") << "AA" << QStringList{a, "Segment A dark. 00000000"};
    QTest::newRow("Swapped: nothing, the field's new name is read") << "AS" << QStringList{a};
    // After A and the swap the text is 10000000, and the point adds the last digit. Neither of the
    // two toggles of Swapped leaves an entry.
    QTest::newRow("one each but Swapped") << "ASPS" << QStringList{a, "Decimal point lit. 10000001"};
}

// Where the focus moves to the field, which a reader then reads with its
// byte and legend, the change is announced. Where the field had the focus,
// the change and the new byte, which a reader does not read by itself.
// Swapped, which changes the field's name, is read with the field.
void TestMainForm::everyChangeIsAnnounced()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    QSKIP("Qt announces from 6.8 on");
#else
    QFETCH(QString, clicks);
    QFETCH(QStringList, announcements);
    announced().clear();
    // Code that sends accessibility events commonly asks first whether accessibility is active,
    // and with no screen reader running it may not be.
    QAccessible::setActive(true);
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(recordAnnouncement);
    for (const QChar letter : clicks) {
        // Called on the box itself: a mouse click would give the box the focus first and so change
        // what is announced next.
        if (letter == u'S')
            forms.swapped()->click();
        else
            click(forms.panel(letter.toLatin1()));
    }
    // Put back before the comparison, because a failed QCOMPARE returns from the function at once.
    QAccessible::installUpdateHandler(previous);
    QCOMPARE(announced(), announcements);
#endif
}

bool TestMainForm::runAbout(const std::function<void()> &inside, const std::function<void()> &close)
{
    forms.child<QAction>("About1")->trigger();
    // The menu's action has returned, and the box is open, modal and active.
    const bool wasOpen = QTest::qWaitFor([] { return QApplication::activeWindow() == Form2; }) && Form2->isModal()
        && QGuiApplication::modalWindow() == Form2->windowHandle();
    inside();
    close();
    const bool closed = QTest::qWaitFor([] { return !Form2->isVisible(); });
    // A window manager gives the activation back to the main window; the
    // offscreen platform has none.
    forms.form1->activateWindow();
    // Waits until the main window is active again, as callers go on to click in it.
    return wasOpen && closed && QTest::qWaitForWindowActive(forms.form1.get());
}

void TestMainForm::aboutDialog()
{
    QPoint place;
    QSize client;
    QWidget *focus = nullptr;
    QString texts;
    // Runs while the box is open and only notes what it sees. The values are compared after the
    // box has closed.
    const auto look = [&] {
        place = Form2->pos();
        client = Form2->size();
        focus = QApplication::focusWidget();
        texts = Form2->findChild<QLabel *>(QStringLiteral("StaticText2"))->text();
    };
    // Sent to the focused widget, which the test expects to be the OK button.
    const auto pressOk = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); };

    WId nativeWindow = 0;
    // Opened twice, to show that place, size, focus and text are the same at the second showing.
    for (int opening = 0; opening < 2; ++opening) {
        QVERIFY(runAbout(look, pressOk));
        // Made once, only hidden between showings: the same native window.
        if (opening == 0)
            nativeWindow = Form2->winId();
        QCOMPARE(Form2->winId(), nativeWindow);
        QVERIFY(!Form2->isVisible());
        QCOMPARE(place, QPoint(387, 160));
        QCOMPARE(client, QSize(202, 133));
        QCOMPARE(focus, forms.child("Button1"));
        QCOMPARE(texts, QString::fromUtf8(aboutVersion));
    }
    QVERIFY(!forms.child<QLabel>("Image2")->pixmap().isNull());
    QCOMPARE(forms.child<QLabel>("Image2")->pixmap().size(), QSize(32, 32));
    QVERIFY(!(Form2->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(Form2->windowFlags() & Qt::WindowCloseButtonHint);
    const QList<QWidget *> widgets = Form2->findChildren<QWidget *>();
    // An equivalence: the OK button must take the focus, and every other widget in the box must
    // refuse it.
    for (QWidget *widget : widgets)
        QCOMPARE(widget->focusPolicy() != Qt::NoFocus, widget == forms.child("Button1"));
}

// About's OK is a default push button named by its caption, pressed by its
// action, with no key binding for a screen reader to read as a mnemonic.
void TestMainForm::aboutOkToAssistiveTechnology()
{
    // Found while the box is open and used again by the second function to press the button, so it
    // is declared outside both.
    QAccessibleInterface *ok = nullptr;
    QVERIFY(runAbout(
        [&] {
            // A comparison that fails in here returns from this function alone; runAbout() goes on
            // and closes the box.
            ok = QAccessible::queryAccessibleInterface(forms.child("Button1"));
            QCOMPARE(ok->role(), QAccessible::Button);
            QCOMPARE(ok->text(QAccessible::Name), QStringLiteral("OK"));
            QVERIFY(ok->state().defaultButton);
            QVERIFY(ok->state().focused);
            QCOMPARE(ok->actionInterface()->actionNames().value(0), QAccessibleActionInterface::pressAction());
            const QStringList actions = ok->actionInterface()->actionNames();
            for (const QString &action : actions)
                QCOMPARE(ok->actionInterface()->keyBindingsForAction(action), QStringList());
        },
        [&] { ok->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); }));
}

void TestMainForm::aboutClosesBy_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("OK by mouse") << "mouse";
    QTest::newRow("Enter") << "enter";
    QTest::newRow("Space on OK") << "space";
    QTest::newRow("Escape, with the focus on OK") << "escape";
    QTest::newRow("the window manager's close") << "close";
}

void TestMainForm::aboutClosesBy()
{
    QFETCH(QString, way);
    // Handed to runAbout() as its closing step. The keys go to the box's window, and Qt passes
    // them on to the focused widget.
    const auto closeIt = [&] {
        auto *ok = forms.child<QPushButton>("Button1");
        if (way == u"mouse")
            click(ok);
        else if (way == u"enter")
            QTest::keyClick(Form2->windowHandle(), Qt::Key_Enter);
        else if (way == u"space")
            QTest::keyClick(Form2->windowHandle(), Qt::Key_Space);
        else if (way == u"escape")
            QTest::keyClick(Form2->windowHandle(), Qt::Key_Escape);
        else
            Form2->windowHandle()->close();
    };
    // Closed either way, the box is only hidden: it opens again in the same
    // native window.
    QList<WId> nativeWindows;
    for (int opening = 0; opening < 2; ++opening) {
        QVERIFY(runAbout([&] { nativeWindows << Form2->winId(); }, closeIt));
        QVERIFY(!Form2->isVisible());
        // Every way of closing gives the same result, OK included, so the result cannot tell how
        // the box was closed.
        QCOMPARE(Form2->result(), int(QDialog::Rejected));
        // Closing the box must not take the main window with it.
        QVERIFY(!forms.form1->isHidden());
    }
    QCOMPARE(nativeWindows.constLast(), nativeWindows.constFirst());
}

void TestMainForm::barsIgnoreClicksWhileAboutIsOpen()
{
    // The click is made while the box is modal and has to be lost, not kept and carried out after
    // the box closes.
    QVERIFY(runAbout([&] { click(forms.panel('A')); }, [] { Form2->close(); }));
    QCOMPARE(barFill(forms.panel('A')), Gray);
    QCOMPARE(forms.edit()->text(), QStringLiteral("00000000"));

    // The same click counts once the box is gone, which shows that the bar was blocked by the box
    // alone.
    click(forms.panel('A'));
    QCOMPARE(forms.edit()->text(), QStringLiteral("00000001"));
}

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
