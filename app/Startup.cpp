// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "Startup.h"

#include "AboutForm.h"
#include "FirstFrame.h"
#include "MainForm.h"
#include "StartMessages.h"
#include "UserSettings.h"
#include "look/LayoutFonts.h"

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
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#endif

#include <cstdio>
#include <cstdlib>

namespace {

// The buses the start-up found answering, which Qt connects to next.
struct BusesInUse {
    QString session;
    QString accessibility;
};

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
    if (isPrivateFolder(folder)) {
        // Qt takes no link for the runtime folder, even to the user's own:
        // it is given the folder the link leads to.
        struct stat link{};
        if (lstat(folder.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
            char *resolved = realpath(folder.constData(), nullptr);
            if (resolved)
                qputenv("XDG_RUNTIME_DIR", resolved);
            std::free(resolved);
        }
        return;
    }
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

// Why a bus that does not answer as it should is not used; empty for one
// that answers, or none there.
std::string failureOf(const BusProbe &probe)
{
    switch (probe.answer) {
    case BusAnswer::Answers:
    case BusAnswer::Absent:
        return {};
    case BusAnswer::Silent:
        return "does not answer";
    case BusAnswer::Refuses:
        return "does not take the user's credentials";
    case BusAnswer::Foreign:
        return "belongs to another user (uid " + std::to_string(probe.owner) + ")";
    case BusAnswer::Garbled:
        return "does not answer as a bus";
    case BusAnswer::Spawning:
        return "would be reached by starting a program, and the program starts none";
    case BusAnswer::Unchecked:
        return "cannot be checked in time";
    }
    return {};
}

// D-Bus, asked for a session bus, waits for it without end, and with none
// to be found it would launch one of its own for the display, which
// outlives the program and writes into HOME. The program goes without a
// bus that does not answer in time, as it does without a desktop; and it
// never reaches one by starting a program, as D-Bus would for some
// addresses. The accessibility bus, which Qt's bridge to assistive
// technology connects to as the windows are made, is held to the same: it
// is the one AT_SPI_BUS_ADDRESS names, or else the one the session bus
// knows.
BusesInUse chooseBuses()
{
    BusesInUse inUse;
    std::string addresses = qgetenv("DBUS_SESSION_BUS_ADDRESS").toStdString();
    const bool named = !addresses.empty();
    if (!named && !UserSettingsAtStart().runtimeFolder.isEmpty())
        addresses = UnixPathAddress(UserSettingsAtStart().runtimeFolder.toStdString() + "/bus");
    std::string accessibility = qgetenv("AT_SPI_BUS_ADDRESS").toStdString();
    const bool accessibilityNamed = !accessibility.empty();
    const BusProbe probe = ProbeSessionBus(addresses, BusAnswerBound, accessibilityNamed ? nullptr : &accessibility);
    if (probe.answer == BusAnswer::Answers) {
        inUse.session = QString::fromStdString(probe.address);
        if (!named)
            qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(addresses));
    } else {
        if (const std::string why = failureOf(probe); !why.empty())
            std::fprintf(stderr, "segmira: the session bus at %s %s; starting without it\n",
                         qPrintable(Printable(QByteArray::fromStdString(probe.address))), why.c_str());
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        // Without a session bus the bridge asks no bus for one.
        if (!accessibilityNamed)
            return inUse;
    }
    if (accessibility.empty())
        return inUse;
    const BusProbe accessibilityProbe = ProbeSessionBus(accessibility);
    if (accessibilityProbe.answer == BusAnswer::Answers) {
        inUse.accessibility = QString::fromStdString(accessibilityProbe.address);
        return inUse;
    }
    if (const std::string why = failureOf(accessibilityProbe); !why.empty())
        std::fprintf(stderr, "segmira: the accessibility bus at %s %s; starting without assistive technology\n",
                     qPrintable(Printable(QByteArray::fromStdString(accessibilityProbe.address))), why.c_str());
    // Named by the setting, no other is looked for, and D-Bus knows this
    // one for none at once.
    qputenv("AT_SPI_BUS_ADDRESS", "disabled:");
    return inUse;
}

// Limits so low that the start could not go on: with too few files, Qt's
// event loop cannot make what it waits on, and ends the start in a trap;
// with too little memory to map, the threads Qt starts for the session bus
// and the fonts cannot be made, and the start waits for them. The windows
// keep about twenty files open, and a start maps about 200 MB at the least
// (more where the threads' stacks are the usual 8 MB).
bool limitsAllowStart()
{
    static constexpr rlim_t filesNeeded = 64;
    static constexpr rlim_t megabytesNeeded = 256;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < filesNeeded) {
        std::fprintf(stderr, "segmira: only %llu files may be open at once (ulimit -n); the program needs %llu\n",
                     static_cast<unsigned long long>(limit.rlim_cur), static_cast<unsigned long long>(filesNeeded));
        return false;
    }
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < megabytesNeeded << 20) {
        std::fprintf(stderr, "segmira: only %llu MB of memory may be mapped (ulimit -v); the program needs %llu MB\n",
                     static_cast<unsigned long long>(limit.rlim_cur >> 20), static_cast<unsigned long long>(megabytesNeeded));
        return false;
    }
    return true;
}
#endif

// The scales the window can be drawn at: below the least it would be a few
// pixels across, above the greatest larger than the screens made show.
constexpr double LeastScale = 0.1;
constexpr double GreatestScale = 16;
// The font settings Qt makes those scales of, at its 96 dots per inch.
constexpr int LeastFontDpi = 10;
constexpr int GreatestFontDpi = 96 * 16;

// Whether a number was written with a decimal comma, as many languages
// write it: "1,5".
bool decimalComma(const QByteArray &text)
{
    QByteArray pointed = text;
    pointed.replace(',', '.');
    bool number = false;
    pointed.toDouble(&number);
    return text.contains(',') && number;
}

// A scale the window can be drawn at.
bool isScale(const QByteArray &text)
{
    bool number = false;
    const double scale = text.toDouble(&number);
    return number && scale >= LeastScale && scale <= GreatestScale;
}

// A font setting Qt reads as a whole number, in any base C writes.
bool isFontDpi(const QByteArray &text)
{
    bool number = false;
    const int dpi = text.toInt(&number, 0);
    return number && dpi >= LeastFontDpi && dpi <= GreatestFontDpi;
}

void dropSetting(const char *variable, const QByteArray &value, const char *wanted, bool comma)
{
    std::fprintf(stderr, "segmira: %s=%s is not %s%s; starting without it\n", variable, qPrintable(Printable(value)),
                 wanted, comma ? " (with a decimal point, not a comma)" : "");
    qunsetenv(variable);
}

// Qt takes any scale it is given, and with one of zero, below it, or none
// at all draws nothing; at a scale far from one the window is a few pixels
// or far larger than any screen, and takes gigabytes. Such a setting is
// dropped, and the window starts at the screen's own scale.
void dropUnusableScales()
{
    static const QByteArray wanted = QByteArray("a scale from ") + QByteArray::number(LeastScale) + " to "
        + QByteArray::number(GreatestScale);
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    if (!scale.isEmpty() && !isScale(scale))
        dropSetting("QT_SCALE_FACTOR", scale, wanted.constData(), decimalComma(scale));
    // Screen by screen: "1.5;2" or "DP-1=1.5;HDMI-1=2".
    const QByteArray screens = qgetenv("QT_SCREEN_SCALE_FACTORS");
    const QList<QByteArray> entries = screens.split(';');
    for (const QByteArray &entry : entries) {
        const qsizetype equals = entry.lastIndexOf('=');
        const QByteArray factor = equals < 0 ? entry : entry.mid(equals + 1);
        if (!entry.isEmpty() && !isScale(factor)) {
            dropSetting("QT_SCREEN_SCALE_FACTORS", screens, wanted.constData(), decimalComma(factor));
            break;
        }
    }
    static const QByteArray wantedDpi = QByteArray("a whole number of dots per inch from ")
        + QByteArray::number(LeastFontDpi) + " to " + QByteArray::number(GreatestFontDpi);
    const QByteArray dpi = qgetenv("QT_FONT_DPI");
    if (!dpi.isEmpty() && !isFontDpi(dpi))
        dropSetting("QT_FONT_DPI", dpi, wantedDpi.constData(), false);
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
// user's own settings of each always win. Gives the buses the start will
// use.
BusesInUse prepareStart()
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
    return chooseBuses();
#else
    return {};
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
                 display.isEmpty() ? "" : " ", qPrintable(Printable(display)), screen->depth());
    return false;
}

// What Qt's platform waits for as it starts: the display, as far as the
// start-up can tell.
QString whatPlatformNeeds()
{
    const UserSettings &user = UserSettingsAtStart();
    const QString platform = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"));
    if (platform.startsWith(QLatin1String("xcb")) || (platform.isEmpty() && !user.display.isEmpty()))
        return QStringLiteral("the display ") + QString::fromLocal8Bit(user.display);
    if (platform.startsWith(QLatin1String("wayland")) || (platform.isEmpty() && !user.waylandDisplay.isEmpty())) {
        return QStringLiteral("the Wayland display ")
            + (user.waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : QString::fromLocal8Bit(user.waylandDisplay));
    }
    return QStringLiteral("the platform ") + platform.section(u':', 0, 0);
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
    // A write to a pipe whose reader has gone, a line of the start-up's to
    // stderr or a request to a display that went away, would end the
    // program by SIGPIPE, without a word. Ignored, the write fails, and Qt
    // reports a broken display connection and exits with status 1.
    std::signal(SIGPIPE, SIG_IGN);
    keepStandardStreams();
    if (!limitsAllowStart())
        return 1;
#endif
    if (!WatchStart(StartBoundSetting()))
        return 1;
    HoldStartMessages();
    const BusesInUse buses = prepareStart();
    UseCarriedFacesAlone();

    StartWaitsFor(whatPlatformNeeds());
    // The program takes no arguments, Qt's own options included.
    int ownArgc = argc > 0 ? 1 : 0;
    HoldPlatformOutput();
    QApplication application(ownArgc, argv);
    ReleasePlatformOutput();
    if (!displayHoldsColours())
        return 1;
    refuseVulkanOnlyPlatform();
    SetUpApplication();

    // Qt's bridge to assistive technology connects to the session bus and
    // the accessibility bus as the windows' controls are made.
    if (!buses.accessibility.isEmpty())
        StartWaitsFor(QStringLiteral("the accessibility bus at ") + buses.accessibility);
    else if (!buses.session.isEmpty())
        StartWaitsFor(QStringLiteral("the session bus at ") + buses.session);
    const std::unique_ptr<TForm1> form1 = CreateForms();
    if (beforeLoop)
        beforeLoop(*form1);
    StartWaitsFor(QStringLiteral("the main window to be drawn on ") + whatPlatformNeeds());
    new FirstFrame(form1.get(), StartDone);
    form1->show();
    // Once what the platform left for the event loop is done: the VNC
    // server, for one, begins to listen only then.
    QMetaObject::invokeMethod(qApp, &ReleaseStartMessages, Qt::QueuedConnection);
    const int status = QApplication::exec();
    // Closed before its first frame was drawn, as a test may close it.
    StartDone();
    return status;
}
