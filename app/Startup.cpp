#include "Startup.h"

#include "AboutForm.h"
#include "MainForm.h"

#include <QApplication>
#include <QByteArray>
#include <QIcon>

#include <cstdio>
#include <cstdlib>

namespace {

// Without a display Qt's platform start ends in a fatal message and an
// abort. Say it in one line and leave with a plain failure instead; every
// other message goes to Qt's usual handler.
QtMessageHandler defaultHandler = nullptr;

void startFailureHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
        std::fprintf(stderr, "segmira: cannot open the display%s%s\n",
                     qEnvironmentVariableIsEmpty("DISPLAY") ? "" : " ",
                     qgetenv("DISPLAY").constData());
        std::_Exit(1);
    }
    // Qt's own warnings that lead up to that failure stay unsaid.
    if (type == QtWarningMsg && context.category && QByteArray(context.category) == "qt.qpa.xcb")
        return;
    defaultHandler(type, context, message);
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
    defaultHandler = qInstallMessageHandler(startFailureHandler);

    // The program takes no arguments, Qt's own options included.
    int ownArgc = argc > 0 ? 1 : 0;
    QApplication application(ownArgc, argv);
    qInstallMessageHandler(defaultHandler);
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
