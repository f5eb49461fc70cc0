// The cost of one user action in the real windows: a press and release
// through the native window, the handler, and the repaint that follows,
// timed one by one. Prints one Markdown row and one JSON line per action.
//
//   bench_clicks [COUNT]

#include "AboutForm.h"
#include "MainForm.h"
#include "Startup.h"
#include "controls/TRadioGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

void clickAndPaint(QWidget *widget)
{
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(widget->window(), widget->rect().center()));
    // Deliver the update requests: the repaint of what changed.
    QApplication::processEvents();
}

void measure(const char *action, int count, const std::function<QWidget *(int)> &target)
{
    std::vector<double> micros;
    micros.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        QWidget *widget = target(i);
        const auto start = std::chrono::steady_clock::now();
        clickAndPaint(widget);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    const double median = micros[micros.size() / 2];
    const double p99 = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    std::printf("| %s, offscreen | %.1f µs | %.1f µs | %d |\n", action, median, p99, count);
    std::fprintf(stderr, "{\"measure\": \"%s\", \"platform\": \"offscreen\", \"median_us\": %.2f, \"p99_us\": %.2f, "
                         "\"count\": %d}\n",
                 action, median, p99, count);
}

} // namespace

int main(int argc, char *argv[])
{
    const int count = argc > 1 ? std::max(100, std::atoi(argv[1])) : 10000;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    SetUpApplication();
    TForm1 form1;
    Form1 = &form1;
    TForm2 form2(&form1);
    Form2 = &form2;
    form1.show();
    if (!QTest::qWaitForWindowExposed(&form1))
        return 1;

    const QByteArray bars("ABCDEFGP");
    measure("bar click", count, [&](int i) {
        return form1.findChild<QWidget *>(QStringLiteral("Panel") + QLatin1Char(bars[i % 8]));
    });
    auto *swapped = form1.findChild<QCheckBox *>(QStringLiteral("Swapped"));
    measure("Swapped click", count, [&](int) { return swapped; });
    auto *common = form1.findChild<TRadioGroup *>(QStringLiteral("Common"));
    measure("Common Pin change", count, [&](int i) { return common->button(1 - i % 2); });
    return 0;
}
