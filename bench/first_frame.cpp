// Starts either the real program or a bare Qt window of the same size and
// prints, when the first frame of its main window has been painted, the
// CLOCK_MONOTONIC time in nanoseconds and the private dirty memory in KiB
// (from /proc/self/smaps_rollup); then leaves.
//
//   bench_first_frame segmira|baseline

#include "MainForm.h"
#include "Startup.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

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

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2 || (std::strcmp(argv[1], "segmira") != 0 && std::strcmp(argv[1], "baseline") != 0)) {
        std::fprintf(stderr, "usage: bench_first_frame segmira|baseline\n");
        return 2;
    }
    if (std::strcmp(argv[1], "baseline") == 0)
        return runBaseline(argc, argv);
    return RunSegmira(argc, argv, [](TForm1 &form) { form.installEventFilter(&firstFrame()); });
}

#include "first_frame.moc"
