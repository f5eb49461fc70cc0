// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

// A long random run of everything a user can do to the two windows, each
// action through real synthetic input, with the whole visible state checked
// after every step against a model of its own: a byte and three flags.
//
// SEGMIRA_SEED=N replays one run; SEGMIRA_STORM_STEPS=N sets its length.

#include "formsfixture.h"
#include "portbyte.h"

#include "Startup.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStringList>
#include <QTimer>

#include <array>

namespace {

// What the user should see, kept apart from the program's own code.
struct Expected
{
    // Stays within 0 to 0xFF: a bar flips one of bits 0 to 7, and a change of common pin masks the
    // complement.
    unsigned byte = 0; // bit s: the level of segment s
    bool swapped = false;
    bool anode = false;
    bool onTop = false;

    QString text() const { return expectedDataText(byte, swapped); }
    bool lit(int segment) const { return expectedLit(byte, segment, anode); }
};

// The index is the segment's bit number, so A is bit 0, D is bit 3 and P is bit 7.
const char Segments[] = "ABCDEFGP";

} // namespace

// Built by QTEST_MAIN alone, never parented.
class TestStorm : public QObject // clazy:exclude=ctor-missing-parent-argument
{
    Q_OBJECT

private slots:
    void initTestCase() { SetUpApplication(); }
    // The windows are made once for the whole run, not per step, so state left by one action
    // carries into the next.
    void init() { QVERIFY(forms.create()); }
    void cleanup() { forms.destroy(); }
    void randomActions();

private:
    // Returns a description of the first difference, or nothing.
    QString difference(Expected expected, bool showDataRan) const;
    void openAbout(int way, bool clickBarMeanwhile);

    FormsFixture forms;
    // Where the main window stood before the first action; randomActions() must set it before
    // difference() compares against it.
    QPoint place;
};

QString TestStorm::difference(Expected expected, bool showDataRan) const
{
    for (int s = 0; s < 8; ++s) {
        const QColor colour = forms.panel(Segments[s])->color();
        if (colour != (expected.lit(s) ? QColor(255, 0, 0) : QColor(128, 128, 128)))
            return QStringLiteral("bar %1 is %2").arg(QString(QLatin1Char(Segments[s])), colour.name());
    }
    if (forms.edit()->text() != expected.text())
        return QStringLiteral("data %1, expected %2").arg(forms.edit()->text(), expected.text());
    // Checked only after an action that should refresh the data field; after the others the focus
    // may rest elsewhere.
    if (showDataRan && (!forms.edit()->hasFocus() || forms.edit()->selectedText() != expected.text()))
        return QStringLiteral("the data field is not focused with all its text selected (focus %1, active %2, selected \"%3\")")
            .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("none"),
                 QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QStringLiteral("none"),
                 forms.edit()->selectedText());
    const QString legend = expected.swapped ? QStringLiteral("Bits: 01234567") : QStringLiteral("Bits: 76543210");
    if (forms.legend()->text() != legend)
        return QStringLiteral("legend %1").arg(forms.legend()->text());
    if (forms.swapped()->isChecked() != expected.swapped)
        return QStringLiteral("Swapped is %1").arg(forms.swapped()->isChecked());
    // Item 0 is Cathode and item 1 is Anode, so the flag converts straight to the index.
    if (forms.common()->itemIndex() != int(expected.anode))
        return QStringLiteral("Common Pin is %1").arg(forms.common()->itemIndex());
    // The check box and the native window's flag are compared separately, so a tick that never
    // reached the window is caught too.
    if (forms.stayOnTop()->isChecked() != expected.onTop
        || bool(forms.form1->windowHandle()->flags() & Qt::WindowStaysOnTopHint) != expected.onTop)
        return QStringLiteral("Stay On Top does not agree with the window");
    if (forms.form1->pos() != place || !forms.form1->isVisible())
        return QStringLiteral("the window moved or went away");
    if (Form2->isVisible())
        return QStringLiteral("the About box is still open");
    return {};
}

// Closes the box in one of four ways: 0 its button, 1 Escape, 2 Return, any other number the
// window's own close. Returns with the main window active again, or with the test marked as
// failed.
void TestStorm::openAbout(int way, bool clickBarMeanwhile)
{
    // The call has to return while the box is open; a blocking exec() would never reach the lines
    // that close it.
    forms.child<QAction>("About1")->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    // The caller leaves the expected byte alone for this click, so the open box must keep it from
    // the bar; a flipped bit shows up in the next difference().
    if (clickBarMeanwhile)
        click(forms.panel('D'));
    switch (way) {
    case 0:
        click(Form2->findChild<QPushButton *>(QStringLiteral("Button1")));
        break;
    case 1:
        QTest::keyClick(Form2->windowHandle(), Qt::Key_Escape);
        break;
    case 2:
        QTest::keyClick(Form2->windowHandle(), Qt::Key_Return);
        break;
    default:
        Form2->windowHandle()->close();
        break;
    }
    // A window manager gives the activation back to the main window; the
    // offscreen platform has none. What the closing left queued goes first.
    QCoreApplication::processEvents();
    forms.form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(forms.form1.get()));
}

void TestStorm::randomActions()
{
    const QByteArray seedText = qgetenv("SEGMIRA_SEED");
    // Text that is not a number gives seed 0, and likewise a step count of 0, which skips the loop
    // and leaves only the pixel check at the end.
    const quint32 seed = seedText.isEmpty() ? QRandomGenerator::global()->generate() : seedText.toUInt();
    const QByteArray stepsText = qgetenv("SEGMIRA_STORM_STEPS");
    const int steps = stepsText.isEmpty() ? 20000 : stepsText.toInt();
    // Every choice comes from this one generator, so a seed replays the same actions. Adding,
    // removing or reordering draws changes what an old seed does.
    QRandomGenerator random(seed);
    place = forms.form1->pos();

    Expected expected;
    QStringList tail;
    for (int step = 0; step < steps; ++step) {
        // The bounds below are running totals out of 100: a plain click takes 0 to 39, so 40
        // percent, and a double-click 40 to 47, so 8 percent.
        const int action = random.bounded(100);
        // Drawn on every step, even for actions that use no bar.
        const int segment = random.bounded(8);
        TPanel *bar = forms.panel(Segments[segment]);
        bool showDataRan = true;
        QString name;
        if (action < 40) {
            name = QStringLiteral("click %1").arg(QLatin1Char(Segments[segment]));
            click(bar);
            // Flips one bit: with segment 3 a byte of 0x00 becomes 0x08, and a second click brings
            // it back to 0x00.
            expected.byte ^= 1u << segment;
        } else if (action < 48) {
            name = QStringLiteral("double-click %1").arg(QLatin1Char(Segments[segment]));
            doubleClick(bar);
            // A double-click counts as one flip, not two, which would cancel out.
            expected.byte ^= 1u << segment;
        } else if (action < 54) {
            name = QStringLiteral("press %1, release beside").arg(QLatin1Char(Segments[segment]));
            // A press that is let go outside the bar must leave the byte as it was.
            pressAndReleaseBeside(bar);
            showDataRan = false;
        } else if (action < 58) {
            name = QStringLiteral("right-click %1").arg(QLatin1Char(Segments[segment]));
            click(bar, Qt::RightButton);
            showDataRan = false;
        } else if (action < 70) {
            name = QStringLiteral("Swapped");
            click(forms.swapped());
            // Only the order in which the byte is written changes; its bits stay.
            expected.swapped = !expected.swapped;
        } else if (action < 82) {
            // Values 70 to 75 pick Cathode and 76 to 81 pick Anode, whichever is chosen at the
            // time.
            const bool anode = action >= 76;
            name = anode ? QStringLiteral("Anode") : QStringLiteral("Cathode");
            click(forms.common()->button(int(anode)));
            // Clicking the item already chosen changes nothing, so neither the byte nor the data
            // field's focus is expected to follow.
            showDataRan = anode != expected.anode;
            if (showDataRan) {
                expected.anode = anode;
                // Changing the pin inverts all eight levels, 0x08 becoming 0xF7; the mask drops
                // the higher bits that the complement sets in an unsigned.
                expected.byte = ~expected.byte & 0xFFu;
            }
        } else if (action < 86) {
            // A click on the chosen item gives it the focus and changes
            // nothing; an arrow then moves the choice to the other item,
            // round the ends.
            const int arrow = random.bounded(4);
            // This list and the key array below share the index, so their order must match for the
            // log to name the key really sent.
            name = QStringList{"Up", "Down", "Left", "Right"}[arrow] + QStringLiteral(" on the chosen item");
            QRadioButton *chosen = forms.common()->button(int(expected.anode));
            click(chosen);
            QTest::keyClick(chosen, std::array{Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}[arrow]);
            expected.anode = !expected.anode;
            expected.byte = ~expected.byte & 0xFFu;
        } else if (action < 94) {
            name = QStringLiteral("Stay On Top");
            click(forms.stayOnTop());
            expected.onTop = !expected.onTop;
            showDataRan = false;
        } else {
            const int way = random.bounded(4);
            const bool clickBar = random.bounded(2) == 1;
            name = QStringLiteral("About, %1closed by %2")
                       .arg(clickBar ? QStringLiteral("bar clicked, ") : QString(),
                            QStringList{"OK", "Escape", "Enter", "close button"}[way]);
            openAbout(way, clickBar);
            // A failed QVERIFY in openAbout() returns from that method alone; without this check
            // the storm would go on after the failure.
            if (QTest::currentTestFailed())
                return;
            showDataRan = false;
        }

        tail << name;
        // Keeps the last 12 actions for the failure message, the one just done included.
        if (tail.size() > 12)
            tail.removeFirst();
        const QString wrong = difference(expected, showDataRan);
        if (!wrong.isEmpty())
            QFAIL(qPrintable(QStringLiteral("seed %1 (replay with SEGMIRA_SEED), step %2: %3\nlast actions: %4")
                                 .arg(seed)
                                 .arg(step)
                                 .arg(wrong, tail.join(QStringLiteral("; ")))));
    }
    // The pixels agree with the colours the bars hold.
    for (int s = 0; s < 8; ++s)
        QCOMPARE(barFill(forms.panel(Segments[s])), forms.panel(Segments[s])->color());
    // Printed on a passing run too, so that a randomly chosen seed can be replayed.
    qInfo("seed %u, %d actions", seed, steps);
}

QTEST_MAIN(TestStorm)
#include "tst_storm.moc"
