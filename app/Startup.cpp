#include "Startup.h"

#include "AboutForm.h"
#include "LayoutFonts.h"
#include "MainForm.h"
#include "StartMessages.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QList>
#include <QScreen>
#include <QString>
#include <QtGlobal>

#ifndef Q_OS_WIN
#include "SessionBus.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#endif

#include <cmath>
#include <cstdio>

namespace {

#ifndef Q_OS_WIN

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
    const QByteArray &folder = UserSettingsAtStart().runtimeFolder;
    if (isPrivateFolder(folder))
        return;
    const QByteArray &wayland = UserSettingsAtStart().waylandDisplay;
    if (!folder.isEmpty() && !wayland.startsWith('/')) {
        const QString socket = QFile::decodeName(folder + '/' + (wayland.isEmpty() ? QByteArray("wayland-0") : wayland));
        qputenv("WAYLAND_DISPLAY", QFile::encodeName(QFileInfo(socket).absoluteFilePath()));
    }
    qputenv("XDG_RUNTIME_DIR", "/dev/null/runtime");
    // Qt's folder in it would be /dev/null/runtime-USER.
    qputenv("TMPDIR", "/dev/null");
    IgnoreRuntimeFolderComplaints();
}

// A standard stream the program was started without (segmira 2>&-) would
// be given to the first file or connection opened, the display's among
// them, and every message meant for the stream would be written into it.
void keepStandardStreams()
{
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        // The lowest free descriptor is the one missing.
        if (fcntl(stream, F_GETFD) < 0 && open("/dev/null", O_RDWR | O_CLOEXEC) < 0)
            return;
    }
}

// D-Bus, asked for a session bus, waits for it without end, and with none
// to be found it would launch one of its own for the display, which
// outlives the program and writes into HOME. The program goes without a
// bus that does not answer in time, as it does without a desktop; and it
// never reaches one by starting a program, as D-Bus would for some addresses.
void chooseSessionBus()
{
    std::string addresses = qgetenv("DBUS_SESSION_BUS_ADDRESS").toStdString();
    const bool named = !addresses.empty();
    if (!named && !UserSettingsAtStart().runtimeFolder.isEmpty())
        addresses = UnixPathAddress(UserSettingsAtStart().runtimeFolder.toStdString() + "/bus");
    const BusProbe probe = ProbeSessionBus(addresses);
    const char *why = nullptr;
    switch (probe.answer) {
    case BusAnswer::Answers:
        if (!named)
            qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(addresses));
        return;
    case BusAnswer::Absent:
        break;
    case BusAnswer::Silent:
        why = "does not answer";
        break;
    case BusAnswer::Refuses:
        why = "does not take the user's credentials";
        break;
    case BusAnswer::Garbled:
        why = "does not answer as a bus";
        break;
    case BusAnswer::Spawning:
        why = "would be reached by starting a program, and the program starts none";
        break;
    case BusAnswer::Unchecked:
        why = "cannot be checked in time";
        break;
    }
    if (why)
        std::fprintf(stderr, "segmira: the session bus at %s %s; starting without it\n", probe.address.c_str(), why);
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}
#endif

// A scale Qt can draw at: a number above zero.
bool isScale(const QByteArray &text)
{
    bool number = false;
    const double scale = text.toDouble(&number);
    return number && std::isfinite(scale) && scale > 0;
}

// Qt takes a scale of zero, below it, or none at all as given, and draws
// nothing, or a window of one pixel. Such a setting is dropped, and the
// window starts at the screen's own scale.
void dropUnusableScales()
{
    const auto drop = [](const char *variable, const QByteArray &value) {
        std::fprintf(stderr, "segmira: %s=%s is not a scale above zero; starting without it\n", variable, value.constData());
        qunsetenv(variable);
    };
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    if (!scale.isEmpty() && !isScale(scale))
        drop("QT_SCALE_FACTOR", scale);
    // Screen by screen: "1.5;2" or "DP-1=1.5;HDMI-1=2".
    const QByteArray screens = qgetenv("QT_SCREEN_SCALE_FACTORS");
    const QList<QByteArray> entries = screens.split(';');
    for (const QByteArray &entry : entries) {
        const qsizetype equals = entry.lastIndexOf('=');
        if (!entry.isEmpty() && !isScale(equals < 0 ? entry : entry.mid(equals + 1))) {
            drop("QT_SCREEN_SCALE_FACTORS", screens);
            break;
        }
    }
}

void choosePlatform()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
#ifdef Q_OS_WIN
    // Windows' own font engines measure the carried face wider than FreeType
    // does on Linux, and the layout's texts would be cut; Qt's FreeType
    // engine draws it there as it does on Linux.
    qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
#else
    // A GNOME session offers both Wayland and an X display (Xwayland). Only
    // on X can the window stand at its designed place and stay on top.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
#endif
}

// Choices that must be made before the application object exists; the
// user's own settings of each always win.
void prepareStart()
{
    // Read now, before anything below changes them.
    UserSettingsAtStart();
    choosePlatform();

    // The layout is in pixels and does not grow with the desktop's font
    // setting: neither the window as a whole, nor the style's indicators
    // and frames, nor text given in points. A screen that is really twice
    // as dense still doubles everything.
    dropUnusableScales();
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR_ROUNDING_POLICY"))
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);

#ifndef Q_OS_WIN
    // Windows has neither a runtime folder of the XDG base directories nor
    // a session bus.
    keepToRuntimeFolder();
    chooseSessionBus();

    // A display that goes away while a request is being written to it
    // would end the program by SIGPIPE, without a word. Ignored, the write
    // fails, and Qt reports the broken connection and exits with status 1.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

// On a display of fewer than 15 bits of colour Qt has no painter for the
// windows, and the program would crash drawing them.
bool displayHoldsColours()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || screen->depth() >= 15)
        return true;
    const QByteArray &display = UserSettingsAtStart().display;
    std::fprintf(stderr, "segmira: the display%s%s has %d-bit colour; the windows need at least 15 bits\n",
                 display.isEmpty() ? "" : " ", display.constData(), screen->depth());
    return false;
}

// A platform that makes only Vulkan surfaces starts, takes the windows and
// never shows them: the program would run on with nothing to see.
void refuseVulkanOnlyPlatform()
{
    if (QGuiApplication::platformName() == QLatin1String("vkkhrdisplay"))
        qFatal("the platform \"vkkhrdisplay\" shows only Vulkan surfaces, which the windows are not");
}

} // namespace

void SetUpApplication()
{
    UseLayoutFaces();
    QApplication::setApplicationName(QStringLiteral("Segmira"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Segmira"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/segmira-16.xpm"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/segmira-32.xpm"), QSize(32, 32));
    QApplication::setWindowIcon(icon);
}

std::unique_ptr<TForm1> CreateForms()
{
    auto form1 = std::make_unique<TForm1>();
    Form1 = form1.get();
    Form2 = new TForm2(form1.get());
    return form1;
}

int RunSegmira(int argc, char *argv[], void (*beforeLoop)(TForm1 &))
{
#ifndef Q_OS_WIN
    keepStandardStreams();
#endif
    HoldStartMessages();
    prepareStart();
    UseCarriedFacesAlone();

    // The program takes no arguments, Qt's own options included.
    int ownArgc = argc > 0 ? 1 : 0;
    QApplication application(ownArgc, argv);
    if (!displayHoldsColours())
        return 1;
    refuseVulkanOnlyPlatform();
    SetUpApplication();

    const std::unique_ptr<TForm1> form1 = CreateForms();
    if (beforeLoop)
        beforeLoop(*form1);
    form1->show();
    // Once what the platform left for the event loop is done: the VNC
    // server, for one, begins to listen only then.
    QMetaObject::invokeMethod(qApp, &ReleaseStartMessages, Qt::QueuedConnection);
    return QApplication::exec();
}
