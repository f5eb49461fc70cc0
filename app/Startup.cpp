#include "Startup.h"

#include "AboutForm.h"
#include "MainForm.h"
#include "SessionBus.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QList>
#include <QScreen>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// What the user set, read before the start-up changes any of it.
struct UserSettings {
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    QByteArray display = qgetenv("DISPLAY");
    QByteArray waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    QByteArray runtimeFolder = qgetenv("XDG_RUNTIME_DIR");
};

const UserSettings &userSettings()
{
    static const UserSettings settings;
    return settings;
}

// Qt reports on the start of its platform in messages of its own, and ends
// in a fatal message and an abort when no platform starts. While the
// application object is built, messages are held back: on that failure they
// give way to one line that names what failed; otherwise those of a
// platform that failed before another started are dropped, and the rest are
// written out as usual.
struct HeldMessage {
    QString category;
    QString text;
};

QList<HeldMessage> &heldMessages()
{
    static QList<HeldMessage> messages;
    return messages;
}

void releaseMessages()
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
    for (const QString &entry : QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM")).split(u';', Qt::SkipEmptyParts))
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
    return fatal.mid(start + intro.size()).section(u'.', 0, 0).split(QLatin1String(", "), Qt::SkipEmptyParts);
}

QString waylandFailure()
{
    const QByteArray &name = userSettings().waylandDisplay;
    QString failure = QStringLiteral("cannot connect to the Wayland display %1")
                          .arg(name.isEmpty() ? QStringLiteral("wayland-0") : QString::fromLocal8Bit(name));
    if (name.isEmpty())
        failure += QLatin1String(" (WAYLAND_DISPLAY is not set)");
    else if (!name.startsWith('/') && userSettings().runtimeFolder.isEmpty())
        failure += QLatin1String(" (XDG_RUNTIME_DIR is not set)");
    return failure;
}

QString displayFailure()
{
    const QByteArray &display = userSettings().display;
    return display.isEmpty() ? QStringLiteral("cannot open an X display (DISPLAY is not set)")
                             : QStringLiteral("cannot open the display %1").arg(QString::fromLocal8Bit(display));
}

// One line for a start that found no platform: why each one tried failed,
// and the platform setting when it is the user's.
QString platformFailure(const QString &fatal)
{
    const QStringList tried = platformsTried();
    if (tried.isEmpty()) {
        // Qt's own choice, made with no X display named.
        return userSettings().waylandDisplay.isEmpty()
            ? QStringLiteral("cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set")
            : waylandFailure();
    }
    const QStringList available = platformsAvailable(fatal);
    QStringList reasons;
    // The start-up's own fallback to Wayland is no concern where no Wayland
    // display is named.
    const bool waylandNamed = !userSettings().platform.isEmpty() || !userSettings().waylandDisplay.isEmpty();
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
    if (userSettings().platform.isEmpty())
        return why;
    return QStringLiteral("cannot start with QT_QPA_PLATFORM=%1: %2").arg(QString::fromLocal8Bit(userSettings().platform), why);
}

bool runtimeFolderReplaced = false;

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
        std::fprintf(stderr, "segmira: %s\n", qPrintable(platformFailure(message)));
        std::_Exit(1);
    }
    // Qt's complaint that it cannot use the runtime folder it was pointed at.
    if (runtimeFolderReplaced && message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    heldMessages() << HeldMessage{QString::fromLatin1(context.category), qFormatLogMessage(type, context, message)};
    // Any other fatal message is said, with what came before it, ahead of
    // Qt's abort.
    if (type == QtFatalMsg)
        releaseMessages();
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

// The runtime folder of the XDG base directories, as Qt accepts one: the
// user's own, private, given by its full path.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat info{};
    return path.startsWith('/') && stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == geteuid() && (info.st_mode & 0777) == 0700;
}

// Qt looks the runtime folder up as it starts. Given none, or one that is
// not the user's private folder, it says so and makes one of its own in
// the temporary folder. The program writes nothing: Qt is pointed at a
// runtime folder and a temporary folder that cannot exist, so that both
// lookups fail at once and quietly; the program has no temporary files. A
// Wayland display named relative to the runtime folder is named in full
// instead, so that it is still found where the user's setting put it.
void keepToRuntimeFolder()
{
    const QByteArray &folder = userSettings().runtimeFolder;
    if (isPrivateFolder(folder))
        return;
    const QByteArray &wayland = userSettings().waylandDisplay;
    if (!folder.isEmpty() && !wayland.startsWith('/')) {
        const QString socket = QFile::decodeName(folder + '/' + (wayland.isEmpty() ? QByteArray("wayland-0") : wayland));
        qputenv("WAYLAND_DISPLAY", QFile::encodeName(QFileInfo(socket).absoluteFilePath()));
    }
    qputenv("XDG_RUNTIME_DIR", "/dev/null/runtime");
    // Qt's folder in it would be /dev/null/runtime-USER.
    qputenv("TMPDIR", "/dev/null");
    runtimeFolderReplaced = true;
}

// D-Bus, asked for a session bus, waits for it without end, and with none
// to be found it would launch one of its own for the display, which
// outlives the program and writes into HOME. The program goes without a
// bus that does not answer in time, as it does without a desktop.
void chooseSessionBus()
{
    std::string addresses = qgetenv("DBUS_SESSION_BUS_ADDRESS").toStdString();
    const bool named = !addresses.empty();
    if (!named && !userSettings().runtimeFolder.isEmpty())
        addresses = UnixPathAddress(userSettings().runtimeFolder.toStdString() + "/bus");
    const BusProbe probe = ProbeSessionBus(addresses);
    switch (probe.answer) {
    case BusAnswer::Answers:
        if (!named)
            qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(addresses));
        return;
    case BusAnswer::Unprobed:
        return;
    case BusAnswer::Silent:
        std::fprintf(stderr, "segmira: the session bus at %s does not answer; starting without it\n", probe.address.c_str());
        break;
    case BusAnswer::Absent:
        break;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

// Choices that must be made before the application object exists; the
// user's own settings of each always win.
void prepareStart()
{
    userSettings();
    // A GNOME session offers both Wayland and an X display (Xwayland). Only
    // on X can the window stand at its designed place and stay on top.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");

    // The layout is in pixels and does not grow with the desktop's font
    // setting: neither the window as a whole, nor the style's indicators
    // and frames, nor text given in points. A screen that is really twice
    // as dense still doubles everything.
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR_ROUNDING_POLICY"))
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);

    keepToRuntimeFolder();
    chooseSessionBus();
}

// The windows' colours are drawn in 24-bit pixels; a display of fewer than
// 16 bits has no painter for them.
bool displayHoldsColours()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || screen->depth() >= 16)
        return true;
    const QByteArray &display = userSettings().display;
    std::fprintf(stderr, "segmira: the display%s%s has %d-bit colour; the windows need at least 16 bits\n",
                 display.isEmpty() ? "" : " ", display.constData(), screen->depth());
    return false;
}

} // namespace

void SetUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("Segmira"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Segmira"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/segmira-16.xpm"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/segmira-32.xpm"), QSize(32, 32));
    QApplication::setWindowIcon(icon);
}

int RunSegmira(int argc, char *argv[], void (*beforeLoop)(TForm1 &))
{
    qInstallMessageHandler(holdMessage);
    prepareStart();

    // The program takes no arguments, Qt's own options included.
    int ownArgc = argc > 0 ? 1 : 0;
    QApplication application(ownArgc, argv);
    dropMessagesOfFailedPlatforms();
    releaseMessages();
    if (!displayHoldsColours())
        return 1;
    SetUpApplication();

    TForm1 form1;
    Form1 = &form1;
    TForm2 form2(&form1);
    Form2 = &form2;

    if (beforeLoop)
        beforeLoop(form1);
    form1.show();
    const int status = QApplication::exec();
    Form2 = nullptr;
    Form1 = nullptr;
    return status;
}
