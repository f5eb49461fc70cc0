// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "StartMessages.h"

#include "UserSettings.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

struct HeldMessage {
    QString category;
    QString text;
};

// What the main thread and the start's watch share: the messages held, and
// how far the start has come.
struct StartState {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    QString waitingFor = QStringLiteral("the start-up");
    QList<HeldMessage> messages;
};

// Never destroyed: the watch may still wait on it as the program ends.
StartState &startState()
{
    static auto *state = new StartState;
    return *state;
}

// With the state's lock held.
void writeHeldMessages()
{
    for (const HeldMessage &message : std::as_const(startState().messages))
        std::fprintf(stderr, "%s\n", qPrintable(message.text));
    startState().messages.clear();
}

void writeMessages()
{
    qInstallMessageHandler(nullptr);
    const std::scoped_lock lock(startState().mutex);
    writeHeldMessages();
}

QString escaped(const QString &text)
{
    QString line;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            line += QStringLiteral("\\x%1").arg(uint(c.unicode()), 2, 16, QLatin1Char('0'));
        else
            line += c;
    }
    return line;
}

// Whether Qt's setting makes a message of this type end the program: a
// number other than zero, or any other text, as Qt reads it.
bool fatalBySetting(QtMsgType type)
{
    const auto set = [](const char *variable) {
        const QByteArray value = qgetenv(variable);
        bool number = false;
        return !value.isEmpty() && (value.toInt(&number, 0) != 0 || !number);
    };
    return (type == QtCriticalMsg && set("QT_FATAL_CRITICALS"))
        || ((type == QtWarningMsg || type == QtCriticalMsg) && set("QT_FATAL_WARNINGS"));
}

void restoreStandardError();

void watch(std::chrono::steady_clock::time_point deadline, std::chrono::milliseconds bound)
{
    StartState &state = startState();
    std::unique_lock lock(state.mutex);
    if (state.done.wait_until(lock, deadline, [&state] { return state.finished; }))
        return;
    // A start held up inside the platform's own start has its stream in
    // memory: the line is for the user's.
    restoreStandardError();
    writeHeldMessages();
    std::fprintf(stderr, "segmira: no window after %.3g seconds, waiting for %s\n", double(bound.count()) / 1000,
                 qPrintable(state.waitingFor));
    std::_Exit(1);
}

// The platforms Qt was told to try, in order, without their options.
QStringList platformsTried()
{
    QStringList names;
    const QStringList entries = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM")).split(u';', Qt::SkipEmptyParts);
    for (const QString &entry : entries)
        names << entry.section(u':', 0, 0).toLower();
    return names;
}

// The names of the platforms there are, from Qt's fatal message.
QStringList platformsAvailable(const QString &fatal)
{
    static const QLatin1String intro("Available platform plugins are: ");
    const qsizetype start = fatal.indexOf(intro);
    if (start < 0)
        return {};
    return fatal.mid(start + intro.size()).section(u'.', 0, 0).split(QStringLiteral(", "), Qt::SkipEmptyParts);
}

QString waylandFailure()
{
    const QByteArray &name = UserSettingsAtStart().waylandDisplay;
    QString failure = QStringLiteral("cannot connect to the Wayland display %1")
                          .arg(name.isEmpty() ? QStringLiteral("wayland-0") : QString::fromLocal8Bit(name));
    if (name.isEmpty())
        failure += QLatin1String(" (WAYLAND_DISPLAY is not set)");
    else if (!name.startsWith('/') && UserSettingsAtStart().runtimeFolder.isEmpty())
        failure += QLatin1String(" (XDG_RUNTIME_DIR is not set)");
    return failure;
}

QString displayFailure()
{
    const QByteArray &display = UserSettingsAtStart().display;
    return display.isEmpty() ? QStringLiteral("cannot open an X display (DISPLAY is not set)")
                             : QStringLiteral("cannot open the display %1").arg(QString::fromLocal8Bit(display));
}

// A reason the start failed, after the platform setting when it is the user's.
QString withSetting(const QString &why)
{
    if (UserSettingsAtStart().platform.isEmpty())
        return why;
    return QStringLiteral("cannot start with QT_QPA_PLATFORM=%1: %2").arg(QString::fromLocal8Bit(UserSettingsAtStart().platform), why);
}

// One line for a start that found no platform: why each one tried failed,
// and the platform setting when it is the user's.
QString platformFailure(const QString &fatal)
{
    const QStringList tried = platformsTried();
    const QString setting = QString::fromLocal8Bit(UserSettingsAtStart().platform);
    if (tried.isEmpty() && !setting.isEmpty())
        return QStringLiteral("cannot start with QT_QPA_PLATFORM=%1: it names no platform").arg(setting);
    if (tried.isEmpty()) {
        // Qt's own choice, made with no X display named.
        return UserSettingsAtStart().waylandDisplay.isEmpty()
            ? QStringLiteral("cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set")
            : waylandFailure();
    }
    const QStringList available = platformsAvailable(fatal);
    QStringList reasons;
    // The start-up's own fallback to Wayland is no concern where no Wayland
    // display is named.
    const bool waylandNamed = !UserSettingsAtStart().platform.isEmpty() || !UserSettingsAtStart().waylandDisplay.isEmpty();
    for (const QString &name : tried) {
        if (name.startsWith(QLatin1String("wayland")) && !waylandNamed)
            continue;
        if (name == QLatin1String("xcb"))
            reasons << displayFailure();
        else if (name.startsWith(QLatin1String("wayland")) && (available.isEmpty() || available.contains(name)))
            reasons << waylandFailure();
        else if (available.contains(name))
            reasons << QStringLiteral("the platform \"%1\" did not start").arg(name);
        else
            reasons << QStringLiteral("there is no platform \"%1\"").arg(name);
    }
    reasons.removeDuplicates();
    const QString why = reasons.join(QLatin1String("; "));
    return withSetting(why);
}

bool runtimeFolderReplaced = false;

#ifdef Q_OS_LINUX
// While the platform starts: the standard error stream the program was
// given, and the file in memory that stands in its place.
int givenStandardError = -1;
int platformOutput = -1;
#endif

// The standard error stream the program was given back in its place; what
// was written in the meantime stays in platformOutput.
void restoreStandardError()
{
#ifdef Q_OS_LINUX
    if (givenStandardError < 0)
        return;
    std::fflush(stderr);
    dup2(givenStandardError, STDERR_FILENO);
    close(givenStandardError);
    givenStandardError = -1;
#endif
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // A platform that cannot make the windows ends the start in a fatal
    // message and an abort; either way the start ends with one line. Qt's
    // own text may take several lines.
    // The VNC platform that cannot listen on its port runs all the same,
    // with windows no one can reach.
    if (type == QtFatalMsg || message.startsWith(QLatin1String("QVncServer could not connect"))) {
        const QString why = message.contains(QLatin1String("platform plugin")) ? platformFailure(message)
                                                                                 : withSetting(message.simplified());
        restoreStandardError();
        std::fprintf(stderr, "segmira: %s\n", qPrintable(escaped(why)));
        std::_Exit(1);
    }
    // Qt's complaint that it cannot use the runtime folder it was pointed at.
    if (runtimeFolderReplaced && message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    const std::scoped_lock lock(startState().mutex);
    startState().messages << HeldMessage{QString::fromLatin1(context.category), qFormatLogMessage(type, context, message)};
    // Qt ends the program as soon as this returns: the user is to read why,
    // on the stream the program was given, not the platform's held one.
    if (fatalBySetting(type)) {
        restoreStandardError();
        writeHeldMessages();
    }
}

// A platform that was tried and failed before the one that started is no
// concern of the user's: Qt's loader and the platform itself said why.
void dropMessagesOfFailedPlatforms()
{
    const QStringList tried = platformsTried();
    const qsizetype started = tried.indexOf(QGuiApplication::platformName());
    if (started <= 0)
        return;
    QStringList categories{QStringLiteral("qt.qpa.plugin")};
    for (qsizetype i = 0; i < started; ++i)
        categories << QStringLiteral("qt.qpa.") + tried[i];
    const std::scoped_lock lock(startState().mutex);
    startState().messages.removeIf([&](const HeldMessage &message) { return categories.contains(message.category); });
}

} // namespace

void HoldStartMessages()
{
    qInstallMessageHandler(holdMessage);
}

std::chrono::milliseconds StartBoundSetting()
{
    bool number = false;
    const int seconds = qEnvironmentVariableIntValue("SEGMIRA_START_SECONDS", &number);
    return number && seconds > 0 ? std::chrono::seconds(seconds) : StartBound;
}

bool WatchStart(std::chrono::milliseconds bound)
{
    try {
        std::thread(watch, std::chrono::steady_clock::now() + bound, bound).detach();
    } catch (const std::system_error &error) {
        std::fprintf(stderr, "segmira: cannot start: no thread can be made (%s)\n", error.what());
        return false;
    }
    return true;
}

void StartWaitsFor(const QString &what)
{
    const std::scoped_lock lock(startState().mutex);
    startState().waitingFor = escaped(what);
}

void StartDone()
{
    {
        const std::scoped_lock lock(startState().mutex);
        startState().finished = true;
    }
    startState().done.notify_one();
}

QString Printable(const QByteArray &text)
{
    return escaped(QString::fromLocal8Bit(text));
}

void IgnoreRuntimeFolderComplaints()
{
    runtimeFolderReplaced = true;
}

void HoldPlatformOutput()
{
#ifdef Q_OS_LINUX
    std::fflush(stderr);
    platformOutput = memfd_create("segmira-platform-output", MFD_CLOEXEC);
    givenStandardError = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (platformOutput >= 0 && givenStandardError >= 0 && dup2(platformOutput, STDERR_FILENO) >= 0)
        return;
    // Without a file in memory the libraries' lines go out as they come.
    if (givenStandardError >= 0)
        close(givenStandardError);
    if (platformOutput >= 0)
        close(platformOutput);
    givenStandardError = platformOutput = -1;
#endif
}

void ReleasePlatformOutput()
{
#ifdef Q_OS_LINUX
    if (givenStandardError < 0)
        return;
    restoreStandardError();
    // The platform started: what was written meanwhile goes out as it came.
    char buffer[4096];
    ssize_t length = 0;
    for (off_t offset = 0; (length = pread(platformOutput, buffer, sizeof buffer, offset)) > 0; offset += length) {
        if (write(STDERR_FILENO, buffer, static_cast<size_t>(length)) != length)
            break;
    }
    close(platformOutput);
    platformOutput = -1;
#endif
}

void ReleaseStartMessages()
{
    dropMessagesOfFailedPlatforms();
    writeMessages();
}
