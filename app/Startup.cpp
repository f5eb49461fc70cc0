#include "Startup.h"

#include "AboutForm.h"
#include "MainForm.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Without a display Qt's platform start ends in a fatal message and an
// abort, after a few lines of its own. While the application object is
// built, messages are held back: on that failure they give way to one plain
// line and a plain failure status; otherwise they are written out as usual.
QStringList &heldMessages()
{
    static QStringList lines;
    return lines;
}

void releaseMessages()
{
    qInstallMessageHandler(nullptr);
    for (const QString &line : std::as_const(heldMessages()))
        std::fprintf(stderr, "%s\n", qPrintable(line));
    heldMessages().clear();
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
        const QByteArray display = qgetenv("DISPLAY");
        std::fprintf(stderr, "segmira: cannot open the display%s%s\n", display.isEmpty() ? "" : " ",
                     display.constData());
        std::_Exit(1);
    }
    heldMessages() << qFormatLogMessage(type, context, message);
    // Any other fatal message is said, with what came before it, ahead of
    // Qt's abort.
    if (type == QtFatalMsg)
        releaseMessages();
}

// Choices that must be made before the application object exists; the
// user's own settings of each always win.
void prepareStart()
{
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

    // With no session bus to be found, libdbus would launch one of its own
    // for the display, which outlives the program and writes into HOME.
    // The program then goes without a bus, as it must without a desktop.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty() || !QFileInfo::exists(QFile::decodeName(runtime + "/bus")))
            qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    }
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
    releaseMessages();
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
