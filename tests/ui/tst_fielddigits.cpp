// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

// The field's digits, antialiased as by default, and drawn in ink and ground
// alone where the user's font configuration turns antialiasing off
// (FONTCONFIG_FILE names one): apart from each other either way, and
// antialiased, the very glyphs the window's other texts draw.

#include "formsfixture.h"

#include <QImage>
#include <QLabel>
#include <QRect>
#include <QSet>
#include <QString>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// The ink of each pixel of a text drawn in the colour on the ground: 0 for
// ground, 1 for the colour, read from the red channel.
QList<QList<double>> inkOf(const QImage &image, QRgb ground, QRgb colour)
{
    QList<QList<double>> ink;
    for (int y = 0; y < image.height(); ++y) {
        QList<double> row;
        for (int x = 0; x < image.width(); ++x)
            row << double(qRed(ground) - qRed(image.pixel(x, y))) / (qRed(ground) - qRed(colour));
        ink << row;
    }
    return ink;
}

// The part of an ink map that holds ink, from its first inked row and column.
QRect inkBounds(const QList<QList<double>> &ink)
{
    QRect bounds;
    for (int y = 0; y < ink.size(); ++y)
        for (int x = 0; x < ink[y].size(); ++x)
            if (ink[y][x] > 0.1)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

bool twoShades(const QImage &image)
{
    QSet<QRgb> shades;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            shades.insert(image.pixel(x, y));
    return shades.size() == 2;
}

} // namespace

// Built by QTEST_MAIN alone, never parented.
class TestFieldDigits : public QObject // clazy:exclude=ctor-missing-parent-argument
{
    Q_OBJECT

private slots:
    void initTestCase() { SetUpApplication(); }
    void init() { QVERIFY(forms.create()); }
    void cleanup() { forms.destroy(); }

    void textIsDrawnAsConfigured();
    void digitsStandApart_data();
    void digitsStandApart();
    void antialiasedDigitsAreTheLegends();

private:
    // The field's text, clear of its frame, as the window shows it.
    QImage fieldText() const
    {
        TEdit *field = forms.edit();
        const QRect first = field->characterRect(0);
        const QRect last = field->characterRect(int(field->text().size()) - 1);
        return field->grab().toImage().copy(QRect(first.topLeft(), last.bottomRight()).adjusted(-1, 0, 1, 0));
    }

    FormsFixture forms;
};

// The configuration the run names turns antialiasing off; without one, the
// text is antialiased.
void TestFieldDigits::textIsDrawnAsConfigured()
{
    QCOMPARE(twoShades(fieldText()), qEnvironmentVariableIsSet("FONTCONFIG_FILE"));
}

void TestFieldDigits::digitsStandApart_data()
{
    QTest::addColumn<QString>("text");
    // Two ones side by side join at their feet in every rendering of the
    // face, antialiased too: no row puts them together.
    for (const char *text : {"00000000", "10101010", "01010101", "10010010"})
        QTest::newRow(text) << QString::fromLatin1(text);
}

// Across the text, the columns that hold ink make one run for each digit.
void TestFieldDigits::digitsStandApart()
{
    QFETCH(QString, text);
    forms.edit()->setText(text);
    const QImage image = fieldText();
    int runs = 0;
    bool inked = false;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < image.height() && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < 128;
        if (ink && !inked)
            ++runs;
        inked = ink;
    }
    QCOMPARE(runs, int(text.size()));
}

// The legend, given the field's digits, draws them as the field does: the
// same ink, pixel for pixel within a tenth, in its own colour and ground.
void TestFieldDigits::antialiasedDigitsAreTheLegends()
{
    if (twoShades(fieldText()))
        QSKIP("drawn in two shades, where the field keeps its digits apart its own way");
    TEdit *field = forms.edit();
    auto *legend = forms.child<QLabel>("StaticText1");
    QVERIFY(legend);
    legend->setText(field->text());
    const QImage legendImage = legend->grab().toImage();
    const QImage fieldImage = fieldText();
    const auto fieldInk = inkOf(fieldImage, field->palette().color(QPalette::Base).rgb(),
                                field->palette().color(QPalette::Text).rgb());
    const auto legendInk = inkOf(legendImage, legendImage.pixel(legendImage.width() - 1, legendImage.height() - 1),
                                 legend->palette().color(QPalette::WindowText).rgb());
    const QRect inField = inkBounds(fieldInk);
    const QRect inLegend = inkBounds(legendInk);
    QCOMPARE(inLegend.size(), inField.size());
    double apart = 0;
    for (int y = 0; y < inField.height(); ++y)
        for (int x = 0; x < inField.width(); ++x)
            apart = std::max(apart, std::abs(fieldInk[inField.top() + y][inField.left() + x]
                                             - legendInk[inLegend.top() + y][inLegend.left() + x]));
    QVERIFY2(apart <= 0.1, qPrintable(QStringLiteral("the ink differs by %1").arg(apart)));
}

QTEST_MAIN(TestFieldDigits)
#include "tst_fielddigits.moc"
