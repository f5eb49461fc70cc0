#include "StartMessages.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <utility>

const UserSettings &UserSettingsAtStart()
{
    static const UserSettings settings;
    return settings;
}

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

void ReleaseStartMessages()
{
    dropMessagesOfFailedPlatforms();
    writeMessages();
}
