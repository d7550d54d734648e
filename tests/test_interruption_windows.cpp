// The console's control events reach pendrak-cli's event loop as Linux's signals do: each as a
// request on the thread the session lives on (the system calls the handler on a thread of its
// own), with the status the signal has there.
#include "cli/interruption.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <windows.h>

class TestInterruptionWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The events go to the processes of a console (under Wine, one shown on a terminal:
        // tests/scripts/on-terminal.sh).
        DWORD mode = 0;
        QVERIFY2(::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode), "no console");
    }

    // Ctrl+Break takes the same way, but Wine sends it to no process (GenerateConsoleCtrlEvent
    // fails for it), so only Ctrl+C is shown here.
    void ctrlCEndsTheSession()
    {
        Interruption interruption;
        QThread *takenOn = nullptr;
        connect(&interruption, &Interruption::requested, this, [&] { takenOn = QThread::currentThread(); });
        QSignalSpy requested(&interruption, &Interruption::requested);
        QVERIFY2(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0), "no console event could be sent");
        QVERIFY(requested.wait(5000));
        QCOMPARE(takenOn, QThread::currentThread());
        QCOMPARE(interruption.exitStatus(), 130);
    }

    // Once the session is over, the console's events are the system's again: the next Interruption
    // takes them, and the first request's status is the one kept.
    void eachInterruptionTakesItsOwn()
    {
        {
            Interruption first;
        }
        Interruption second;
        QSignalSpy requested(&second, &Interruption::requested);
        QVERIFY(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
        QVERIFY(requested.wait(5000));
        second.requestFromOutputClosed();
        QCOMPARE(second.exitStatus(), 130);
    }

    void outputClosedEndsAsOnLinux()
    {
        Interruption interruption;
        QSignalSpy requested(&interruption, &Interruption::requested);
        interruption.requestFromOutputClosed();
        QCOMPARE(requested.size(), 1);
        QCOMPARE(interruption.exitStatus(), 141); // 128 + SIGPIPE
    }
};

QTEST_GUILESS_MAIN(TestInterruptionWindows)
#include "test_interruption_windows.moc"
