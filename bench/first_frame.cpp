// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

// Starts the real program, a bare Qt window of the same size, or the same
// windows built from stock Qt widgets, and prints, when the first frame of its main window has been painted, the
// CLOCK_MONOTONIC time in nanoseconds and the private dirty memory in KiB
// (from /proc/self/smaps_rollup); then leaves.
//
//   bench_first_frame segmira|baseline|stock [--stay]
//
// With --stay it prints the same and stays until ended, for a watcher on the
// display to see the frames that follow.

#include "MainForm.h"
#include "Startup.h"
#include "StockBar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

namespace {

bool stayAfterFirstFrame = false;

long privateDirtyKiB()
{
    long total = 0;
    if (FILE *rollup = std::fopen("/proc/self/smaps_rollup", "r")) {
        char line[256];
        long kib = 0;
        while (std::fgets(line, sizeof line, rollup))
            if (std::sscanf(line, "Private_Dirty: %ld kB", &kib) == 1)
                total += kib;
        std::fclose(rollup);
    }
    return total;
}

// Watches a window for its first paint; once that paint and its flush to
// the screen are done, says the time and ends the loop.
class FirstFrame : public QObject
{
    Q_OBJECT

public:
    explicit FirstFrame(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    timespec now{};
                    clock_gettime(CLOCK_MONOTONIC, &now);
                    std::printf("%lld %ld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                                privateDirtyKiB());
                    std::fflush(stdout);
                    if (!stayAfterFirstFrame)
                        QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

// One watcher for the whole run, reachable from the start-up hook, which
// can capture nothing.
FirstFrame &firstFrame()
{
    static FirstFrame watcher;
    return watcher;
}

int runBaseline(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Exit"));
    window.menuBar()->addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("About"));
    auto *client = new QWidget;
    client->setFixedSize(249, 215);
    window.setCentralWidget(client);
    window.installEventFilter(&firstFrame());
    window.show();
    return QApplication::exec();
}

void placeAt(QWidget *widget, QRect place)
{
    widget->setGeometry(place);
}

// The same two windows built from stock Qt widgets, as a plain Qt program
// would build them: through the system's font configuration, with none of
// the program's own controls; its About box, too, is made at start-up.
int runStock(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Segmira"));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    window.setFont(font);
    window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Exit"));
    window.menuBar()->addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("About"));
    auto *client = new QWidget;
    client->setFixedSize(249, 215);
    auto *digit = new QGroupBox(QStringLiteral("Digit Sample:"), client);
    digit->setGeometry(8, 0, 113, 185);
    const std::pair<const char *, QRect> bars[] = {
        {"A", {32, 24, 49, 17}},  {"B", {80, 40, 17, 49}}, {"C", {80, 104, 17, 49}}, {"D", {32, 152, 49, 17}},
        {"E", {16, 104, 17, 49}}, {"F", {16, 40, 17, 49}}, {"G", {32, 88, 49, 17}},  {"P", {88, 160, 17, 17}}};
    for (const auto &[name, place] : bars)
        SetStockBarColour(NewStockBar(QString::fromLatin1(name), digit, place), Qt::gray);
    auto *data = new QGroupBox(QStringLiteral("Binary Data On Port:"), client);
    data->setGeometry(128, 0, 113, 185);
    placeAt(new QLabel(QStringLiteral("Data:"), data), {4, 28, 36, 20});
    auto *edit = new QLineEdit(QStringLiteral("00000000"), data);
    edit->setReadOnly(true);
    edit->setGeometry(40, 25, 63, 24);
    placeAt(new QLabel(QStringLiteral("Bits: 76543210"), data), {15, 52, 88, 20});
    placeAt(new QCheckBox(QStringLiteral("Swapped"), data), {16, 96, 89, 17});
    auto *common = new QGroupBox(QStringLiteral("Common Pin:"), data);
    common->setGeometry(8, 120, 97, 57);
    auto *cathode = new QRadioButton(QStringLiteral("Cathode"), common);
    cathode->setGeometry(8, 16, 80, 17);
    cathode->setChecked(true);
    placeAt(new QRadioButton(QStringLiteral("Anode"), common), {8, 34, 80, 17});
    placeAt(new QCheckBox(QStringLiteral("Stay On Top"), client), {8, 192, 97, 17});
    window.setCentralWidget(client);

    QDialog about(&window);
    about.setWindowTitle(QStringLiteral("About"));
    about.setFixedSize(202, 133);
    placeAt(new QLabel(QStringLiteral("Segmira v " SEGMIRA_VERSION " Date: " SEGMIRA_RELEASE_DATE), &about), {56, 16, 121, 33});
    placeAt(new QLabel(QStringLiteral(SEGMIRA_MAKER_WEB), &about), {16, 48, 169, 33});
    placeAt(new QPushButton(QStringLiteral("OK"), &about), {64, 102, 75, 25});

    window.installEventFilter(&firstFrame());
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    stayAfterFirstFrame = argc == 3 && std::strcmp(argv[2], "--stay") == 0;
    if ((argc != 2 && !stayAfterFirstFrame)
        || (std::strcmp(argv[1], "segmira") != 0 && std::strcmp(argv[1], "baseline") != 0
            && std::strcmp(argv[1], "stock") != 0)) {
        std::fprintf(stderr, "usage: bench_first_frame segmira|baseline|stock [--stay]\n");
        return 2;
    }
    if (std::strcmp(argv[1], "baseline") == 0)
        return runBaseline(argc, argv);
    if (std::strcmp(argv[1], "stock") == 0)
        return runStock(argc, argv);
    return RunSegmira(argc, argv, [](TForm1 &form) { form.installEventFilter(&firstFrame()); });
}

#include "first_frame.moc"
