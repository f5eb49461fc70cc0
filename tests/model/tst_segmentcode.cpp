// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "segment_code.h"

#include "portbyte.h"

#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTest>

#include <array>
#include <cstdint>

namespace {

// The view carries its own length, so the text need not end in a null. Latin-1 turns each char
// into one character, and the QString holds its own copy.
QString toQString(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Indexed by a segment's number, so the order must be that of Segment and of the letters in run():
// B is bit 1, C is bit 2, P is bit 7.
constexpr std::array<char, SegmentCount> SegmentNames{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'P'};

// Drives the model the way the main window does: the options live outside
// the model, the bit order changes only through Remap and the common pin only
// through InvertAll, and a segment is repainted only when it is toggled.
struct Session
{
    TSegmentCode code;
    BitOrder order = BitOrder::Normal;
    CommonPin pin = CommonPin::Cathode;
    // A reset code has all levels at 0, which is dark on common cathode, so gray is right before
    // the first toggle; sequences() checks these entries too.
    std::array<TColor, SegmentCount> painted{clGray, clGray, clGray, clGray,
                                             clGray, clGray, clGray, clGray};
    // Stands until the first swap, then holds what Remap returned. It is only a view, so those
    // characters must outlive the call.
    std::string_view legend = "Bits: 76543210";

    Session() { code.Reset(); }

    void toggle(Segment s) { painted[std::size_t(s)] = code.ToggleSegment(s, order, pin); }
    // The order flips first because Remap takes the new one. The colours stay: a swap changes how
    // the byte is written, not the level of a segment.
    void swap()
    {
        order = order == BitOrder::Normal ? BitOrder::Swapped : BitOrder::Normal;
        legend = code.Remap(order);
    }
    // Pin and levels flip together, so what was lit stays lit and nothing is repainted. With B and
    // C lit, 00000110 on cathode becomes 11111001 on anode, where the two low levels light the
    // same bars.
    void invert()
    {
        pin = pin == CommonPin::Cathode ? CommonPin::Anode : CommonPin::Cathode;
        code.InvertAll(order);
    }

    // Steps: a segment letter toggles it, "swap" flips the bit order,
    // "invert" chooses the other common pin.
    void run(const QString &steps)
    {
        // Without SkipEmptyParts the empty steps of "reset state" would give one empty word, which
        // indexOf finds at 0, and segment A would be toggled.
        const QStringList words = steps.split(u' ', Qt::SkipEmptyParts);
        for (const QString &step : words) {
            if (step == u"swap")
                swap();
            else if (step == u"invert")
                invert();
            else
                toggle(static_cast<Segment>(QByteArray("ABCDEFGP").indexOf(step.toLatin1())));
        }
    }

    // Reads the painted colours rather than the levels, and lists letters in segment order
    // whatever the order of toggling: "C B" also gives "BC".
    QString litSegments() const
    {
        QString lit;
        for (std::size_t i = 0; i < SegmentCount; ++i)
            if (painted[i] == clRed)
                lit += QLatin1Char(SegmentNames[i]);
        return lit;
    }
};

QString oracleText(unsigned byte, BitOrder order)
{
    return expectedDataText(byte, order == BitOrder::Swapped);
}

// Red lit, gray dark, in the classic encoding: red in the lowest byte.
TColor oracleColour(unsigned byte, Segment s, CommonPin pin)
{
    // The colours are written as numbers instead of clRed and clGray, so a wrong value in those
    // constants fails the comparison as well.
    return expectedLit(byte, int(s), pin == CommonPin::Anode) ? 0x0000FFu : 0x808080u;
}

// The byte the levels make.
unsigned byteOf(TSegmentCode code)
{
    // Segment i always goes to bit i, whatever the bit order in use: B and C high give 0x02 | 0x04
    // = 0x06.
    unsigned byte = 0;
    for (std::size_t i = 0; i < SegmentCount; ++i)
        byte |= unsigned(code.Bits()[i]) << i;
    return byte;
}

} // namespace

// Built by QTEST_MAIN alone, never parented.
class TestSegmentCode : public QObject // clazy:exclude=ctor-missing-parent-argument
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot once for each row of the slot with the same name and "_data" added; the
    // two slots without one run once and loop by themselves.
    void sequences_data();
    void sequences();
    void colourRule_data();
    void colourRule();
    void everyPatternMatchesOracle();
    void randomSequenceKeepsInvariant();
};

void TestSegmentCode::sequences_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lit");
    QTest::addColumn<QString>("legend");

    QTest::newRow("reset state") << "" << "00000000" << "" << "Bits: 76543210";
    QTest::newRow("toggle twice restores") << "E E" << "00000000" << "" << "Bits: 76543210";
    QTest::newRow("digit one, normal order") << "B C" << "00000110" << "BC" << "Bits: 76543210";
    QTest::newRow("digit one, then swapped") << "B C swap" << "01100000" << "BC" << "Bits: 01234567";
    QTest::newRow("digit one, swapped before") << "swap B C" << "01100000" << "BC" << "Bits: 01234567";
    QTest::newRow("swap twice restores") << "B C swap swap" << "00000110" << "BC" << "Bits: 76543210";
    QTest::newRow("digit one, then anode") << "B C invert" << "11111001" << "BC" << "Bits: 76543210";
    QTest::newRow("invert after reset") << "invert" << "11111111" << "" << "Bits: 76543210";
    QTest::newRow("invert twice restores") << "A G invert invert" << "01000001" << "AG" << "Bits: 76543210";
    QTest::newRow("anode: gray bar turns red, writes 0") << "invert D" << "11110111" << "D"
                                                          << "Bits: 76543210";
    // F is bit 5: 00100000 inverts to 11011111, and read from bit 0 that is 11111011.
    QTest::newRow("anode, swapped: invert then swap") << "F invert swap" << "11111011" << "F"
                                                       << "Bits: 01234567";
    QTest::newRow("point is bit 7, first in normal order") << "P" << "10000000" << "P" << "Bits: 76543210";
    QTest::newRow("point is last in swapped order") << "swap P" << "00000001" << "P" << "Bits: 01234567";
    QTest::newRow("digit eight with point") << "A B C D E F G P" << "11111111" << "ABCDEFGP"
                                            << "Bits: 76543210";
    // After the inversion all levels are 1, so toggling A, B and C clears bits 0 to 2: 11111000,
    // written backwards as 00011111.
    QTest::newRow("digit seven, swapped, anode") << "swap invert A B C" << "00011111" << "ABC"
                                                 << "Bits: 01234567";
}

void TestSegmentCode::sequences()
{
    QFETCH(QString, steps);
    QFETCH(QString, text);
    QFETCH(QString, lit);
    QFETCH(QString, legend);

    Session session;
    session.run(steps);

    QCOMPARE(toQString(session.code.DataText()), text);
    QCOMPARE(session.litSegments(), lit);
    QCOMPARE(toQString(session.legend), legend);
    // The colours the window paints must agree with what the levels say now.
    for (std::size_t i = 0; i < SegmentCount; ++i)
        QCOMPARE(session.painted[i], oracleColour(byteOf(session.code), static_cast<Segment>(i), session.pin));
}

void TestSegmentCode::colourRule_data()
{
    QTest::addColumn<int>("bit");
    // Cast to CommonPin in the test, so 0 has to be Cathode and 1 Anode.
    QTest::addColumn<int>("pin");
    QTest::addColumn<uint>("colour");

    QTest::newRow("cathode, pin low: dark") << 0 << 0 << 0x808080u;
    QTest::newRow("cathode, pin high: lit") << 1 << 0 << 0x0000FFu;
    QTest::newRow("anode, pin low: lit") << 0 << 1 << 0x0000FFu;
    QTest::newRow("anode, pin high: dark") << 1 << 1 << 0x808080u;
}

void TestSegmentCode::colourRule()
{
    QFETCH(int, bit);
    QFETCH(int, pin);
    QFETCH(uint, colour);

    QCOMPARE(TSegmentCode::SegmentColour(std::uint8_t(bit), static_cast<CommonPin>(pin)), colour);

    // Toggling a segment whose level is the other one gives the same answer.
    TSegmentCode code;
    code.Reset();
    // For a row with bit 0, this first toggle raises C to 1 so that the one below brings it back
    // to 0. For bit 1 the one below goes straight from 0 to 1.
    if (bit == 0)
        code.ToggleSegment(Segment::C, BitOrder::Normal, static_cast<CommonPin>(pin));
    QCOMPARE(code.ToggleSegment(Segment::C, BitOrder::Normal, static_cast<CommonPin>(pin)), colour);
}

void TestSegmentCode::everyPatternMatchesOracle()
{
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (BitOrder order : {BitOrder::Normal, BitOrder::Swapped}) {
            for (CommonPin pin : {CommonPin::Cathode, CommonPin::Anode}) {
                // These loops have no data rows to name a failure, so the message carries the
                // combination.
                const QString where = QStringLiteral("byte %1, order %2, pin %3")
                                          .arg(byte)
                                          .arg(int(order))
                                          .arg(int(pin));
                TSegmentCode code;
                code.Reset();
                for (std::size_t i = 0; i < SegmentCount; ++i) {
                    // From reset, toggling just the set bits builds the byte. A segment's colour
                    // depends on its own level alone, so it can be checked against the whole byte
                    // before the rest are toggled.
                    if (!((byte >> i) & 1u))
                        continue;
                    const auto s = static_cast<Segment>(i);
                    QVERIFY2(code.ToggleSegment(s, order, pin) == oracleColour(byte, s, pin), qPrintable(where));
                }
                QVERIFY2(toQString(code.DataText()) == oracleText(byte, order), qPrintable(where));
                for (std::size_t i = 0; i < SegmentCount; ++i) {
                    const auto s = static_cast<Segment>(i);
                    QVERIFY2(code.Bits()[i] == ((byte >> i) & 1u), qPrintable(where));
                    QVERIFY2(TSegmentCode::SegmentColour(code.Bits()[i], pin) == oracleColour(byte, s, pin),
                             qPrintable(where));
                }

                const BitOrder other = order == BitOrder::Normal ? BitOrder::Swapped : BitOrder::Normal;
                // Remap and InvertAll each work on a copy, so both start from the same state and
                // the untouched code remains to compare levels with.
                TSegmentCode remapped = code;
                remapped.Remap(other);
                QVERIFY2(toQString(remapped.DataText()) == oracleText(byte, other), qPrintable(where));
                QVERIFY2(remapped.Bits() == code.Bits(), qPrintable(where));

                TSegmentCode inverted = code;
                inverted.InvertAll(order);
                // The mask drops the upper bits that ~ sets: ~0x06u is 0xFFFFFFF9, and the byte is
                // 0xF9.
                QVERIFY2(toQString(inverted.DataText()) == oracleText(~byte & 0xFFu, order), qPrintable(where));
            }
        }
    }
}

void TestSegmentCode::randomSequenceKeepsInvariant()
{
    const QByteArray seedText = qgetenv("SEGMIRA_SEED");
    // Unset or empty draws a new seed; text that is not a number counts as 0.
    const quint32 seed = seedText.isEmpty() ? QRandomGenerator::global()->generate() : seedText.toUInt();
    QRandomGenerator random(seed);
    const QByteArray context = "seed " + QByteArray::number(seed) + " (replay with SEGMIRA_SEED)";

    Session session;
    // The byte as the oracle sees it: bit s is the level of segment s.
    unsigned byte = 0;
    for (int step = 0; step < 50000; ++step) {
        // 0 to 7 toggle, 8 swaps, 9 inverts: eight steps in ten change a single segment.
        const int action = random.bounded(10);
        if (action < 8) {
            const auto s = static_cast<Segment>(random.bounded(8));
            // Tracked without asking the model, so an error in the model cannot carry over into
            // the expected value.
            byte ^= 1u << unsigned(s);
            session.toggle(s);
        } else if (action == 8) {
            // The byte stays as it is; the check below takes the new order from the session.
            session.swap();
        } else {
            byte = ~byte & 0xFFu;
            session.invert();
        }

        // Checked after every step and for all eight segments, so a colour left stale by an
        // inversion shows at once, not only on the segment just toggled.
        const auto &bits = session.code.Bits();
        const std::string_view text = session.code.DataText();
        for (std::size_t i = 0; i < SegmentCount; ++i) {
            QVERIFY2(bits[i] == 0 || bits[i] == 1, context.constData());
            QVERIFY2(session.painted[i] == oracleColour(byte, static_cast<Segment>(i), session.pin),
                     context.constData());
        }
        QVERIFY2(toQString(text) == oracleText(byte, session.order), context.constData());
    }
}

// Creates no application object, which these tests do not need. The moc file has to come after the
// class, as Q_OBJECT stands in a source file.
QTEST_APPLESS_MAIN(TestSegmentCode)
#include "tst_segmentcode.moc"
