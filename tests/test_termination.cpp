// The program ends on the system's termination signals the way closing its window does, and no
// way out of a connected session leaves the serial port in exclusive mode. Each case runs the
// program in a child process (this executable again, told by PENDRAK_TEST_CHILD what to do), with
// a pseudo-terminal of the test as its port.
#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "app/terminationsignals.h"
#include "serial/serialport.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/ioctl.h>

namespace {

constexpr char kChildMode[] = "PENDRAK_TEST_CHILD";
constexpr int kDeadlineMs = 20000;

// --- the child: the program, as main() builds it ----------------------------------------------

void report(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// A box like the tool's own, open while the signal comes; it says it is up from its own loop.
void showBox(QWidget *parent)
{
    QMessageBox box(QMessageBox::Warning, u"Pendrak"_qs, u"A box is open."_qs, QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    QTimer::singleShot(0, &box, [] { report("connected"); });
    box.exec();
    report("box closed");
}

// Modes: "loop" waits in the main loop, "box" in a box opened from the main loop, "boxBeforeLoop"
// in a box opened before the main loop starts (as the settings warning is), "exit" calls exit(1)
// from the main loop (as Qt's X11 plugin does when the display goes away).
int runChild(int argc, char *argv[], const QByteArray &mode)
{
    QApplication app(argc, argv);
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received,
                     [](int number) { report(qPrintable(u"signal %1"_qs.arg(number))); });
    MessageBox::setFallbackAnswer(QMessageBox::Cancel); // the window's own boxes never wait
    int code = 0;
    {
        MainWindow window;
        window.selectPort(qEnvironmentVariable("PENDRAK_EXTRA_PORTS"));
        window.show();
        QTest::mouseClick(window.findChild<QWidget *>(u"connectButton"_qs), Qt::LeftButton);
        if (window.windowTitle() != u"ZADEze connected"_qs || !SerialPort::isOpen()) {
            report("no connection");
            return 2;
        }
        if (mode == "loop") {
            QTimer::singleShot(0, [] { report("connected"); });
        } else if (mode == "box") {
            QTimer::singleShot(0, &window, [&window] { showBox(&window); });
        } else if (mode == "boxBeforeLoop") {
            showBox(&window);
        } else if (mode == "exit") {
            QTimer::singleShot(0, [] {
                report("connected");
                std::exit(1);
            });
        }
        code = app.exec();
    }
    report(SerialPort::isOpen() ? "port left open" : "port closed");
    return code;
}

// --- the test ---------------------------------------------------------------------------------

} // namespace

class TestTermination : public QObject
{
    Q_OBJECT

private:
    // Starts the program on `pty` in `mode` and waits until it says it is connected; its lines so far
    // go to `output`.
    static bool startConnected(QProcess &child, const PtyPair &pty, const QByteArray &mode, QByteArray &output)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildMode), QString::fromLatin1(mode));
        environment.insert(u"PENDRAK_EXTRA_PORTS"_qs, pty.slavePath());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Whatever this process ignores or blocks, the program starts with the system's defaults.
        child.setChildProcessModifier([] {
            for (const int number : {SIGTERM, SIGHUP, SIGINT})
                ::signal(number, SIG_DFL);
            sigset_t none;
            ::sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
        });
        child.start(QCoreApplication::applicationFilePath(), {});
        const QDeadlineTimer deadline(kDeadlineMs);
        while (!output.contains("connected\n")) {
            if (output.contains("no connection") || !child.waitForReadyRead(int(deadline.remainingTime())))
                return false;
            output += child.readAllStandardOutput();
        }
        return true;
    }

    // Waits for the program to end and takes the rest of what it said.
    static bool finish(QProcess &child, QByteArray &output)
    {
        const bool finished = child.waitForFinished(kDeadlineMs);
        output += child.readAllStandardOutput();
        return finished;
    }

private slots:
    void aSignalEndsTheProgramAsClosingItsWindowDoes_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<QByteArray>("mode");
        QTest::newRow("SIGTERM") << int(SIGTERM) << QByteArray("loop");
        QTest::newRow("SIGHUP") << int(SIGHUP) << QByteArray("loop");
        QTest::newRow("SIGINT") << int(SIGINT) << QByteArray("loop");
        QTest::newRow("SIGTERM with a box open") << int(SIGTERM) << QByteArray("box");
        QTest::newRow("SIGHUP with a box open before the main loop") << int(SIGHUP) << QByteArray("boxBeforeLoop");
    }

    void aSignalEndsTheProgramAsClosingItsWindowDoes()
    {
        QFETCH(int, signalNumber);
        QFETCH(QByteArray, mode);
        PtyPair pty;
        QVERIFY(pty.isOpen());
        QProcess child;
        QByteArray output;
        QVERIFY2(startConnected(child, pty, mode, output), output.constData());
        QVERIFY(isExclusive(pty.slavePath())); // what the end must undo, and proof that the check sees it

        QCOMPARE(::kill(pid_t(child.processId()), signalNumber), 0);
        QVERIFY2(finish(child, output), output.constData());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(output.contains("signal " + QByteArray::number(signalNumber) + "\n"), output.constData());
        QVERIFY2(output.endsWith("port closed\n"), output.constData()); // by the window, before main() returned
        QVERIFY(!isExclusive(pty.slavePath()));
    }

    void anExitWithThePortOpenReleasesIt()
    {
        PtyPair pty;
        QVERIFY(pty.isOpen());
        QProcess child;
        QByteArray output;
        QVERIFY2(startConnected(child, pty, "exit", output), output.constData());
        QVERIFY2(finish(child, output), output.constData());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 1);
        QVERIFY2(!output.contains("port"), output.constData()); // the window never closed it
        QVERIFY(!isExclusive(pty.slavePath()));
    }

    // What the cases above guard against: a process that dies leaves the pseudo-terminal in
    // exclusive mode while its other side stays open.
    void aKilledProgramLeavesThePortExclusive()
    {
        PtyPair pty;
        QVERIFY(pty.isOpen());
        QProcess child;
        QByteArray output;
        QVERIFY2(startConnected(child, pty, "loop", output), output.constData());
        child.kill();
        QVERIFY2(finish(child, output), output.constData());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(isExclusive(pty.slavePath()));
    }
};

int main(int argc, char *argv[])
{
    if (const QByteArray mode = qgetenv(kChildMode); !mode.isEmpty())
        return runChild(argc, argv, mode);
    QApplication app(argc, argv);
    TestTermination test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_termination.moc"
