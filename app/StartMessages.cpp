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

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

struct HeldMessage {
    QString category;
    QString text;
};

QList<HeldMessage> &heldMessages()
{
    static QList<HeldMessage> messages;
    return messages;
}

void writeMessages()
{
    qInstallMessageHandler(nullptr);
    for (const HeldMessage &message : std::as_const(heldMessages()))
        std::fprintf(stderr, "%s\n", qPrintable(message.text));
    heldMessages().clear();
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
    if (type == QtFatalMsg) {
        const QString why = message.contains(QLatin1String("platform plugin")) ? platformFailure(message)
                                                                                 : withSetting(message.simplified());
        restoreStandardError();
        std::fprintf(stderr, "segmira: %s\n", qPrintable(why));
        std::_Exit(1);
    }
    // Qt's complaint that it cannot use the runtime folder it was pointed at.
    if (runtimeFolderReplaced && message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    heldMessages() << HeldMessage{QString::fromLatin1(context.category), qFormatLogMessage(type, context, message)};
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
    heldMessages().removeIf([&](const HeldMessage &message) { return categories.contains(message.category); });
}

} // namespace

void HoldStartMessages()
{
    qInstallMessageHandler(holdMessage);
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
