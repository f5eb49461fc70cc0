// What the start-up does with Qt's own messages: held back while the
// application object is built, then written out, and every message after
// that goes to stderr as it comes. The program runs in a child process of
// this test, offscreen.

#include "MainForm.h"
#include "Startup.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QTimer>

namespace {

constexpr char ChildVariable[] = "SEGMIRA_STARTUP_CHILD";

// The program as main() starts it, with a warning once its loop runs, and
// then File > Exit's close.
int runProgram(int argc, char *argv[])
{
    return RunSegmira(argc, argv, [](TForm1 &form) {
        QTimer::singleShot(0, &form, [&form] {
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

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(ChildVariable))
        return runProgram(argc, argv);
    QCoreApplication application(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
