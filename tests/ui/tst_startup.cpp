// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

// What the start-up does with Qt's own messages: held back while the
// application object is built, then written out, and every message after
// that goes to stderr as it comes; and how the start ends where a setting,
// a bus or a limit is bad. The program runs in a child process of this
// test, offscreen.

#include "MainForm.h"
#include "StartMessages.h"
#include "Startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif

namespace {

constexpr char ChildVariable[] = "SEGMIRA_STARTUP_CHILD";

// Set to "late", the child closes its window only once the start's bound
// has passed.
constexpr char LateVariable[] = "SEGMIRA_STARTUP_LATE";

// The program as main() starts it, with a warning once its loop runs, and
// then File > Exit's close.
int runProgram(int argc, char *argv[])
{
    return RunSegmira(argc, argv, [](TForm1 &form) {
        const auto close = std::chrono::duration_cast<std::chrono::milliseconds>(
            qEnvironmentVariableIsSet(LateVariable) ? StartBoundSetting() + std::chrono::seconds(1) : std::chrono::seconds(0));
        QTimer::singleShot(close, &form, [&form] {
            qWarning("segmira-test: a warning after the start");
            form.close();
        });
    });
}

} // namespace

// Built by main() alone, never parented.
class TestStartup : public QObject // clazy:exclude=ctor-missing-parent-argument
{
    Q_OBJECT

private slots:
    void messagesReachStderr();
#ifndef Q_OS_WIN
    void initTestCase();
    void badStarts_data();
    void badStarts();
    void fatalWarning();
    void brokenStderr();
    void runsPastTheBound();

private:
    QTemporaryDir folder_;
#endif
};

void TestStartup::messagesReachStderr()
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Qt says an unknown style while the application object is built.
    environment.insert(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("nonesuch"));
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationFilePath(), {});
    // A child that never started has not ended either: say which it was.
    QVERIFY2(program.waitForStarted(60000),
             qPrintable(QStringLiteral("the program never started: ") + program.errorString()));
    QVERIFY2(program.waitForFinished(60000), "the program did not end within a minute");
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, qPrintable(said));
    QVERIFY2(said.contains(u"nonesuch"), qPrintable(said));
    QVERIFY2(said.contains(u"segmira-test: a warning after the start"), qPrintable(said));
}

#ifndef Q_OS_WIN

namespace {

// A listener that takes connections into its queue and never answers: a
// bus or a display that has hung.
class MuteListener
{
public:
    explicit MuteListener(const QString &path)
        : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
        , name_(QFile::encodeName(path))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name_.constData(), size_t(name_.size()));
        if (bind(fd_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || listen(fd_, 8) != 0)
            qFatal("cannot listen on %s", name_.constData());
    }
    ~MuteListener()
    {
        close(fd_);
        unlink(name_.constData());
    }
    MuteListener(const MuteListener &) = delete;
    MuteListener &operator=(const MuteListener &) = delete;

private:
    int fd_;
    QByteArray name_;
};

enum class Limit { None, FewFiles, LittleMemory };

#if defined(__has_feature)
constexpr bool sanitized = __has_feature(address_sanitizer);
#elif defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

struct Ended {
    bool crashed;
    int status;
    QString said;
    qint64 took;
};

// Runs the program as main() starts it, offscreen, with the settings given
// ("NAME=VALUE", or "-NAME" to unset) and what the child does to itself
// before it starts.
Ended runChild(const QStringList &settings, const std::function<void()> &inChild = {})
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    for (const QString &setting : settings) {
        if (setting.startsWith(u'-'))
            environment.remove(setting.mid(1));
        else
            environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    }
    program.setProcessEnvironment(environment);
    if (inChild)
        program.setChildProcessModifier(inChild);
    QElapsedTimer clock;
    clock.start();
    program.start(QCoreApplication::applicationFilePath(), {});
    if (!program.waitForStarted(60000) || !program.waitForFinished(60000))
        return {true, -1, QStringLiteral("the program did not end within a minute"), clock.elapsed()};
    return {program.exitStatus() == QProcess::CrashExit, program.exitCode(),
            QString::fromLocal8Bit(program.readAllStandardError()), clock.elapsed()};
}

// Whether a limit on mapped memory is seen as set: under an emulator such
// as qemu-user it is the emulator's own, and the program sees none.
bool memoryLimitSeen()
{
    rlimit saved{};
    getrlimit(RLIMIT_AS, &saved);
    const rlimit trial{saved.rlim_max == RLIM_INFINITY ? rlim_t(1) << 40 : saved.rlim_max, saved.rlim_max};
    setrlimit(RLIMIT_AS, &trial);
    rlimit seen{};
    getrlimit(RLIMIT_AS, &seen);
    setrlimit(RLIMIT_AS, &saved);
    return seen.rlim_cur == trial.rlim_cur;
}

// The program's own lines, without Qt's and the test's.
QStringList ownLines(const QString &said)
{
    QStringList lines = said.split(u'\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString &line) { return !line.startsWith(QLatin1String("segmira: ")); });
    return lines;
}

// Whether Qt's plugin folder holds its Wayland platform.
bool waylandPlatformInstalled()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

} // namespace

void TestStartup::initTestCase()
{
    QVERIFY(folder_.isValid());
}

// Each bad start ends within the start's bound with the window (status 0,
// as the test closes it) or with status 1, saying what was wrong in one
// line, or none where nothing was; and nothing is started or made.
void TestStartup::badStarts_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("line");

    const QString mute = folder_.filePath(QStringLiteral("mute"));
    const QString touched = folder_.filePath(QStringLiteral("touched"));
    const auto add = [](const char *name, const QStringList &settings, int status, const QString &line,
                        Limit limit = Limit::None) {
        QTest::newRow(name) << settings << int(limit) << status << line;
    };
    const QString scales = QStringLiteral("is not a scale from 0.1 to 16; starting without it");
    const QString dpis = QStringLiteral("is not a whole number of dots per inch from 10 to 1536; starting without it");
    add("a scale of 2", {QStringLiteral("QT_SCALE_FACTOR=2")}, 0, {});
    add("the least scale", {QStringLiteral("QT_SCALE_FACTOR=0.1")}, 0, {});
    add("the greatest scale", {QStringLiteral("QT_SCALE_FACTOR=16")}, 0, {});
    for (const char *scale : {"0.001", "1e-300", "0.09", "16.5", "100", "1e7", "1e308"}) {
        const QString setting = QStringLiteral("QT_SCALE_FACTOR=") + QLatin1String(scale);
        QTest::addRow("QT_SCALE_FACTOR %s", scale) << QStringList{setting} << int(Limit::None) << 0
                                                   << QStringLiteral("segmira: %1 %2").arg(setting, scales);
    }
    add("screens' scales, one too small", {QStringLiteral("QT_SCREEN_SCALE_FACTORS=1;DP-1=0.001")}, 0,
        QStringLiteral("segmira: QT_SCREEN_SCALE_FACTORS=1;DP-1=0.001 ") + scales);
    add("screens' scales, one too large", {QStringLiteral("QT_SCREEN_SCALE_FACTORS=1e308")}, 0,
        QStringLiteral("segmira: QT_SCREEN_SCALE_FACTORS=1e308 ") + scales);
    add("a decimal comma", {QStringLiteral("QT_SCALE_FACTOR=1,5")}, 0,
        QStringLiteral("segmira: QT_SCALE_FACTOR=1,5 is not a scale from 0.1 to 16 (with a decimal point, not a "
                       "comma); starting without it"));
    add("a decimal comma on a screen", {QStringLiteral("QT_SCREEN_SCALE_FACTORS=DP-1=1,25")}, 0,
        QStringLiteral("segmira: QT_SCREEN_SCALE_FACTORS=DP-1=1,25 is not a scale from 0.1 to 16 (with a decimal "
                       "point, not a comma); starting without it"));
    add("control characters in a scale", {QStringLiteral("QT_SCALE_FACTOR=\x1b[31m2\n")}, 0,
        QStringLiteral("segmira: QT_SCALE_FACTOR=\\x1b[31m2\\x0a ") + scales);
    add("control characters in a bus address", {QStringLiteral("DBUS_SESSION_BUS_ADDRESS=tcp:host=a\n\x1b[2J.invalid,port=1")}, 0,
        QStringLiteral("segmira: the session bus at tcp:host=a\\x0a\\x1b[2J.invalid,port=1 cannot be checked in time; "
                       "starting without it"));
    add("a font setting of 192 dpi", {QStringLiteral("QT_FONT_DPI=192")}, 0, {});
    add("a font setting of 100000 dpi", {QStringLiteral("QT_FONT_DPI=100000")}, 0,
        QStringLiteral("segmira: QT_FONT_DPI=100000 ") + dpis);
    add("a font setting of 1 dpi", {QStringLiteral("QT_FONT_DPI=1")}, 0, QStringLiteral("segmira: QT_FONT_DPI=1 ") + dpis);
    add("a font setting that is no number", {QStringLiteral("QT_FONT_DPI=big")}, 0,
        QStringLiteral("segmira: QT_FONT_DPI=big ") + dpis);
    add("a mute accessibility bus", {QStringLiteral("AT_SPI_BUS_ADDRESS=unix:path=") + mute}, 0,
        QStringLiteral("segmira: the accessibility bus at unix:path=%1 does not answer; starting without assistive "
                       "technology").arg(mute));
    const QString program = QStringLiteral("unixexec:path=/usr/bin/touch,argv1=") + touched;
    add("an accessibility bus reached by a program", {QStringLiteral("AT_SPI_BUS_ADDRESS=") + program}, 0,
        QStringLiteral("segmira: the accessibility bus at %1 would be reached by starting a program, and the program "
                       "starts none; starting without assistive technology").arg(program));
    add("an accessibility bus to launch", {QStringLiteral("AT_SPI_BUS_ADDRESS=autolaunch:")}, 0,
        QStringLiteral("segmira: the accessibility bus at autolaunch: would be reached by starting a program, and the "
                       "program starts none; starting without assistive technology"));
    // Where Qt's Wayland platform is installed: a package's build root has
    // only what building needs.
    if (waylandPlatformInstalled()) {
        add("a mute Wayland display", {QStringLiteral("QT_QPA_PLATFORM=wayland"), QStringLiteral("WAYLAND_DISPLAY=") + mute}, 1,
            QStringLiteral("segmira: no window after %1 seconds, waiting for the Wayland display %2")
                .arg(double(StartBoundSetting().count()) / 1000)
                .arg(mute));
        if (StartBoundSetting() == StartBound) {
            add("a mute Wayland display, the bound set to 5 s",
                {QStringLiteral("QT_QPA_PLATFORM=wayland"), QStringLiteral("WAYLAND_DISPLAY=") + mute,
                 QStringLiteral("SEGMIRA_START_SECONDS=5")},
                1, QStringLiteral("segmira: no window after 5 seconds, waiting for the Wayland display ") + mute);
        }
    }
    add("ten files", {}, 1,
        QStringLiteral("segmira: only 10 files may be open at once (ulimit -n); the program needs 64"), Limit::FewFiles);
    // A sanitizer maps far more than any limit of this size.
    if (!sanitized && memoryLimitSeen())
        add("100 MB of memory", {}, 1,
            QStringLiteral("segmira: only 97 MB of memory may be mapped (ulimit -v); the program needs 256 MB"),
            Limit::LittleMemory);
}

void TestStartup::badStarts()
{
    QFETCH(QStringList, settings);
    QFETCH(int, limit);
    QFETCH(int, status);
    QFETCH(QString, line);
    const MuteListener mute(folder_.filePath(QStringLiteral("mute")));
    const Ended ended = runChild(settings, [limit] {
        const auto lower = [](int resource, rlim_t to) {
            rlimit lowered{to, to};
            setrlimit(resource, &lowered);
        };
        if (Limit(limit) == Limit::FewFiles)
            lower(RLIMIT_NOFILE, 10);
        else if (Limit(limit) == Limit::LittleMemory)
            lower(RLIMIT_AS, 100000 * 1024);
    });
    QVERIFY2(!ended.crashed, qPrintable(ended.said));
    QCOMPARE(ended.status, status);
    QCOMPARE(ownLines(ended.said), line.isEmpty() ? QStringList() : QStringList{line});
    QVERIFY2(ended.took < StartBoundSetting().count() + 2000, qPrintable(QStringLiteral("took %1 ms").arg(ended.took)));
    QVERIFY(!QFile::exists(folder_.filePath(QStringLiteral("touched"))));
}

// Where Qt is told to end the program at a warning, the warning is written
// first.
void TestStartup::fatalWarning()
{
    const Ended ended = runChild({QStringLiteral("QT_FATAL_WARNINGS=1"), QStringLiteral("QT_STYLE_OVERRIDE=nonesuch")});
    QVERIFY(ended.crashed);
    QVERIFY2(ended.said.contains(u"nonesuch"), qPrintable(ended.said));
}

// A start whose window was drawn is not ended by the start's bound.
void TestStartup::runsPastTheBound()
{
    const Ended ended = runChild({QString::fromLatin1(LateVariable) + QStringLiteral("=1")});
    QVERIFY(!ended.crashed);
    QCOMPARE(ended.status, 0);
    QCOMPARE(ownLines(ended.said), QStringList());
    QVERIFY(ended.took > StartBoundSetting().count());
}

// With stderr a pipe whose reader has gone, the start's lines are lost,
// not the program.
void TestStartup::brokenStderr()
{
    const Ended ended = runChild({QStringLiteral("QT_SCALE_FACTOR=0")}, [] {
        int ends[2];
        if (pipe(ends) != 0)
            _exit(99);
        close(ends[0]);
        dup2(ends[1], STDERR_FILENO);
    });
    QVERIFY(!ended.crashed);
    QCOMPARE(ended.status, 0);
}

#endif

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(ChildVariable))
        return runProgram(argc, argv);
    QCoreApplication application(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
