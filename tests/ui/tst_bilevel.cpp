// The main window where the user's font configuration turns antialiasing
// off (FONTCONFIG_FILE names one): the field's digits, drawn in ink and
// ground alone, stand apart from each other.

#include "formsfixture.h"

#include <QImage>
#include <QRect>
#include <QSet>
#include <QString>
#include <QTest>

// Built by QTEST_MAIN alone, never parented.
class TestBilevel : public QObject // clazy:exclude=ctor-missing-parent-argument
{
    Q_OBJECT

private slots:
    void initTestCase() { SetUpApplication(); }
    void init() { QVERIFY(forms.create()); }
    void cleanup() { forms.destroy(); }

    void digitsStandApart_data();
    void digitsStandApart();

private:
    FormsFixture forms;
};

void TestBilevel::digitsStandApart_data()
{
    QTest::addColumn<QString>("text");
    // Two ones side by side join at their feet in every rendering of the
    // face, antialiased too: no row puts them together.
    for (const char *text : {"00000000", "10101010", "01010101", "10010010"})
        QTest::newRow(text) << QString::fromLatin1(text);
}

// Across the text, the columns that hold ink make one run for each digit.
void TestBilevel::digitsStandApart()
{
    QFETCH(QString, text);
    TEdit *field = forms.edit();
    field->setText(text);
    const QRect first = field->characterRect(0);
    const QRect last = field->characterRect(int(text.size()) - 1);
    const QRect line = QRect(first.topLeft(), last.bottomRight()).adjusted(-1, 0, 1, 0);
    const QImage image = field->grab().toImage().copy(line);

    QSet<QRgb> shades;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            shades.insert(image.pixel(x, y));
    QVERIFY2(shades.size() == 2, "the text is not drawn in two shades: the configuration was not followed");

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

QTEST_MAIN(TestBilevel)
#include "tst_bilevel.moc"
