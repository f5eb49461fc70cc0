// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

// The cost of one user action in the real windows, against its floor: the
// same visible changes made with plain Qt widgets in one window (a label
// with a raised edge and a caption that changes colour, a read-only line edit
// that gets the new text, the focus and a whole selection, a label that gets
// the new legend).
// Each action is a press and release through the native window, the
// handler, and the repaint that follows, timed one by one. Prints one
// Markdown row and one JSON line per action.
//
//   bench_clicks [COUNT]    the measures, offscreen
//   bench_clicks --floor    shows the floor window and runs until closed
//   bench_clicks --counted swapped|common COUNT
//                           COUNT actions alone on Adwaita dark's colours,
//                           offscreen, for callgrind to count the
//                           instructions of countedActions (scripts/bench)

#include "MainForm.h"
#include "Startup.h"
#include "StockBar.h"
#include "controls/TRadioGroup.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The floor: the main window's visible changes, with nothing of its own.
class FloorWindow : public QWidget
{
    Q_OBJECT

public:
    explicit FloorWindow(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(249, 215);
        field_ = new QLineEdit(QStringLiteral("00000000"), this);
        field_->setReadOnly(true);
        field_->setGeometry(168, 25, 63, 24);
        legend_ = new QLabel(QStringLiteral("Bits: 76543210"), this);
        legend_->setGeometry(143, 52, 88, 20);
        for (int i = 0; i < 2; ++i) {
            const QRect place(40, 24 + 128 * i, 49, 17);
            bars_[i] = NewStockBar(i ? QStringLiteral("D") : QStringLiteral("A"), this, place);
            SetStockBarColour(bars_[i], Qt::gray);
        }
        swapped_ = new QCheckBox(QStringLiteral("Swapped"), this);
        swapped_->setGeometry(144, 96, 89, 17);
        connect(swapped_, &QCheckBox::toggled, this, [this](bool on) {
            legend_->setText(on ? QStringLiteral("Bits: 01234567") : QStringLiteral("Bits: 76543210"));
            std::reverse(text_.begin(), text_.end());
            showData();
        });
        auto *common = new QGroupBox(QStringLiteral("Common Pin:"), this);
        common->setGeometry(136, 120, 97, 57);
        auto *choices = new QButtonGroup(common);
        for (int i = 0; i < 2; ++i) {
            radios_[i] = new QRadioButton(i ? QStringLiteral("Anode") : QStringLiteral("Cathode"), common);
            radios_[i]->setGeometry(8, 20 + 16 * i, 87, 16);
            choices->addButton(radios_[i], i);
        }
        radios_[0]->setChecked(true);
        connect(choices, &QButtonGroup::idToggled, this, [this](int, bool checked) {
            if (!checked)
                return;
            for (QChar &digit : text_)
                digit = digit == u'0' ? u'1' : u'0';
            showData();
        });
    }

    QWidget *bar(int i) const { return bars_[i]; }
    QWidget *swapped() const { return swapped_; }
    QWidget *radio(int i) const { return radios_[i]; }

protected:
    // A label leaves its clicks to its parent.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        for (int i = 0; i < 2; ++i)
            if (bars_[i]->geometry().contains(event->position().toPoint())) {
                const bool lit = bars_[i]->palette().color(QPalette::Window) == Qt::red;
                SetStockBarColour(bars_[i], lit ? QColor(Qt::gray) : QColor(Qt::red));
                text_[7 - 3 * i] = text_[7 - 3 * i] == u'0' ? u'1' : u'0';
                showData();
            }
    }

private:
    void showData()
    {
        field_->setText(text_);
        field_->setFocus();
        field_->selectAll();
    }

    QLineEdit *field_;
    QLabel *legend_;
    QLabel *bars_[2];
    QCheckBox *swapped_;
    QRadioButton *radios_[2];
    QString text_ = QStringLiteral("00000000");
};

void clickAndPaint(QWidget *widget)
{
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(widget->window(), widget->rect().center()));
    // Deliver the update requests: the repaint of what changed.
    QApplication::processEvents();
}

struct Figures
{
    double median = 0;
    double p99 = 0;
};

double microsToClickAndPaint(QWidget *widget)
{
    const auto start = std::chrono::steady_clock::now();
    clickAndPaint(widget);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

Figures figuresOf(std::vector<double> &micros)
{
    std::sort(micros.begin(), micros.end());
    return {micros[micros.size() / 2], micros[std::min(micros.size() - 1, micros.size() * 99 / 100)]};
}

// The window's and the floor's clicks alternate, so that whatever else the
// machine does weighs on both alike.
void measure(const char *action, int count, const std::function<QWidget *(int)> &target,
             const std::function<QWidget *(int)> &floor)
{
    std::vector<double> segmiraMicros, floorMicros;
    segmiraMicros.reserve(size_t(count));
    floorMicros.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        segmiraMicros.push_back(microsToClickAndPaint(target(i)));
        floorMicros.push_back(microsToClickAndPaint(floor(i)));
    }
    const Figures segmira = figuresOf(segmiraMicros);
    const Figures bare = figuresOf(floorMicros);
    std::printf("| %s, offscreen | %.1f µs | %.1f µs | %.1f µs | %.1f µs | %.3f |\n", action, segmira.median,
                segmira.p99, bare.median, bare.p99, segmira.median / bare.median);
    std::fprintf(stderr,
                 "{\"measure\": \"%s\", \"platform\": \"offscreen\", \"median_us\": %.2f, \"p99_us\": %.2f, "
                 "\"floor_median_us\": %.2f, \"floor_p99_us\": %.2f, \"ratio\": %.4f, \"count\": %d}\n",
                 action, segmira.median, segmira.p99, bare.median, bare.p99, segmira.median / bare.median, count);
}

// The colours GNOME's Adwaita dark gives a Qt program: the window, its
// text, the fields and the buttons.
QPalette adwaitaDark()
{
    QPalette palette(QColor(0x373737), QColor(0x313131));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, Qt::white);
    palette.setColor(QPalette::Base, QColor(0x2d2d2d));
    return palette;
}

// What callgrind counts: it collects inside this function alone, so the
// start and the settling of the window are left out.
Q_NEVER_INLINE void countedActions(int count, const std::function<QWidget *(int)> &target)
{
    for (int i = 0; i < count; ++i)
        clickAndPaint(target(i));
}

int counted(const char *action, int count)
{
    QApplication::setPalette(adwaitaDark());
    SetUpApplication();
    const std::unique_ptr<TForm1> form1 = CreateForms();
    form1->show();
    if (!QTest::qWaitForWindowExposed(form1.get()))
        return 1;
    // The paints the first frame leads to, as the controls' backdrops are kept.
    QApplication::processEvents();
    if (std::strcmp(action, "swapped") == 0) {
        QWidget *swapped = form1->findChild<QCheckBox *>(QStringLiteral("Swapped"));
        countedActions(count, [swapped](int) { return swapped; });
    } else if (std::strcmp(action, "common") == 0) {
        auto *common = form1->findChild<TRadioGroup *>(QStringLiteral("Common"));
        countedActions(count, [common](int i) { return common->button(1 - i % 2); });
    } else {
        std::fprintf(stderr, "bench_clicks: no action %s\n", action);
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--floor") == 0) {
        QApplication application(argc, argv);
        FloorWindow floor;
        floor.setWindowTitle(QStringLiteral("Floor"));
        floor.show();
        return QApplication::exec();
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && std::strcmp(argv[1], "--counted") == 0) {
        QApplication application(argc, argv);
        return counted(argv[2], std::max(1, std::atoi(argv[3])));
    }
    const int count = argc > 1 ? std::max(100, std::atoi(argv[1])) : 10000;
    QApplication application(argc, argv);
    SetUpApplication();
    const std::unique_ptr<TForm1> form1 = CreateForms();
    form1->show();
    FloorWindow floor;
    floor.move(700, 100);
    floor.show();
    if (!QTest::qWaitForWindowExposed(form1.get()) || !QTest::qWaitForWindowExposed(&floor))
        return 1;

    const QByteArray bars("ABCDEFGP");
    measure(
        "bar click", count,
        [&](int i) { return form1->findChild<QWidget *>(QStringLiteral("Panel") + QLatin1Char(bars[i % 8])); },
        [&](int i) { return floor.bar(i % 2); });
    auto *swapped = form1->findChild<QCheckBox *>(QStringLiteral("Swapped"));
    measure("Swapped click", count, [&](int) { return swapped; }, [&](int) { return floor.swapped(); });
    auto *common = form1->findChild<TRadioGroup *>(QStringLiteral("Common"));
    measure(
        "Common Pin change", count, [&](int i) { return common->button(1 - i % 2); },
        [&](int i) { return floor.radio(1 - i % 2); });
    return 0;
}

#include "clicks.moc"
