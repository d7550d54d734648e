#include "genpro/ptymodem.h"
#include "i18n/languages.h"
#include "link/modemlink.h"
#include "modem/modemtypes.h"
#include "serial/serialport.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <optional>

// The line to the modem as both programs use it, the modem on a pseudo-terminal. A pseudo-terminal
// has no modem lines and no break to show, so DTR, RTS and the break are not seen here.
class TestModemLink : public QObject
{
    Q_OBJECT

private slots:
    void init() { modem = std::make_unique<PtyModem>(); }
    void cleanup() { modem.reset(); }

    // The modem type's bit rate, 8N1, whatever the line was set to before.
    void openSetsTheTypesLine_data()
    {
        QTest::addColumn<Modem::ModemType>("type");
        QTest::addColumn<int>("speed");
        QTest::newRow("GenPro24e") << Modem::GenPro24e << 9600;
        QTest::newRow("GenPro25e") << Modem::GenPro25e << 115200;
    }
    void openSetsTheTypesLine()
    {
        QFETCH(Modem::ModemType, type);
        QFETCH(int, speed);
        PtyPair line;
        termios before{};
        QCOMPARE(::tcgetattr(line.master(), &before), 0);
        before.c_cflag = (before.c_cflag & ~CSIZE) | CS7 | PARENB | PARODD | CSTOPB;
        QCOMPARE(::tcsetattr(line.master(), TCSANOW, &before), 0);

        ModemLink link;
        QCOMPARE(link.open(line.slavePath(), Modem::baudRate(Modem::baudIndexFor(type))),
                 ModemLink::OpenResult::Opened);
        termios after{};
        QCOMPARE(::tcgetattr(line.master(), &after), 0);
        QCOMPARE(after.c_cflag & CSIZE, tcflag_t(CS8));
        QCOMPARE(after.c_cflag & (PARENB | CSTOPB), tcflag_t(0));

        // The simulated modem reads the speed from its side of the line.
        link.close();
        QCOMPARE(link.open(modem->slavePath(), Modem::baudRate(Modem::baudIndexFor(type))),
                 ModemLink::OpenResult::Opened);
        QCOMPARE(modem->lineSpeed(), speed);
    }

    // Windows-1252 and one CR; an empty command sends nothing, an empty line its CR.
    void sendsWindows1252AndACarriageReturn()
    {
        PtyPair line;
        ModemLink link;
        QCOMPARE(link.open(line.slavePath(), 9600), ModemLink::OpenResult::Opened);
        QVERIFY(link.send(u"AT+EGSMS=1,Grüße €"_qs));
        QVERIFY(link.send(QString()));
        QVERIFY(link.sendLine({}));
        QVERIFY(link.sendLine("AT"));
        const QByteArray expected = "AT+EGSMS=1,Gr\xfc\xdf"
                                    "e \x80\r\rAT\r";
        QCOMPARE(line.read(expected.size()), expected);
    }

    // A device that takes the port's opening but not its line settings: said in the same words
    // to the window and to pendrak-cli, and the port is let go. A pseudo-terminal takes every
    // standard rate; a rate no termios knows is refused before the device is asked.
    void aRefusedLineSettingIsSaid()
    {
        ModemLink link;
        QCOMPARE(link.open(modem->slavePath(), 12345), ModemLink::OpenResult::LineRefused);
        QCOMPARE(link.failureReason().in(I18n::Language::English),
                 modem->slavePath() + u": This is not a serial port."_qs);
        QVERIFY(SerialPort::portExists(modem->slavePath().toStdString()));
        QCOMPARE(link.open(modem->slavePath(), 9600), ModemLink::OpenResult::Opened);
        QCOMPARE(link.failureReason().in(I18n::Language::English), QString());
    }

    // A poll that finds nothing does not block the window: it goes on waiting in the event loop,
    // and what comes within its wait (bytes, a hang-up) is told at once.
    void aPollWaitsInTheEventLoop()
    {
        ModemLink link;
        QCOMPARE(link.open(modem->slavePath(), 115200), ModemLink::OpenResult::Opened);
        link.setPollWait(60000);
        QSignalSpy late(&link, &ModemLink::lateReport);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(link.poll().eventMask, 0u);
        QVERIFY2(clock.elapsed() < 5000, "the poll blocked for its wait");

        QVERIFY(link.send(u"AT"_qs));
        QVERIFY(late.wait());
        const auto bytes = late.takeFirst().at(0).value<ModemLink::Poll>();
        QCOMPARE(bytes.eventMask, ModemLink::RxChar);
        QVERIFY(!link.read(bytes.waiting).isEmpty());

        QTRY_VERIFY(link.read(link.poll().waiting).isEmpty()); // the rest of the answer taken
        late.clear();
        modem->hangUp();
        QVERIFY(late.wait());
        QVERIFY(late.takeFirst().at(0).value<ModemLink::Poll>().lost);
    }

    // The window polls on its clock, pendrak-cli watches: either way a hang-up is told once, and
    // nothing more wakes the caller for it until it asks again.
    void aLostLineIsToldOnce_data()
    {
        QTest::addColumn<bool>("watching");
        QTest::newRow("polled (the window)") << false;
        QTest::newRow("watched (pendrak-cli)") << true;
    }
    void aLostLineIsToldOnce()
    {
        QFETCH(bool, watching);
        ModemLink link;
        QCOMPARE(link.open(modem->slavePath(), 115200), ModemLink::OpenResult::Opened);
        QSignalSpy late(&link, &ModemLink::lateReport);
        QSignalSpy arrived(&link, &ModemLink::arrived);
        link.setPollWait(60000);
        if (watching)
            link.setWatching(true);
        else
            QVERIFY(!link.poll().lost);

        // An answer first: read whole, the line still there.
        QVERIFY(link.send(u"AT"_qs));
        if (watching) {
            QByteArray answer;
            QTRY_VERIFY((answer += link.takeWaiting().bytes).contains("OK\r\n"));
            QVERIFY(!link.takeWaiting().lost);
        } else {
            QVERIFY(late.wait());
            QTRY_VERIFY(link.read(link.poll().waiting).isEmpty());
        }
        late.clear();
        arrived.clear();

        modem->hangUp();
        if (watching) {
            QVERIFY(arrived.wait());
            QVERIFY(link.takeWaiting().lost);
            link.setWatching(false);
        } else {
            QVERIFY(late.wait());
            QVERIFY(late.at(0).at(0).value<ModemLink::Poll>().lost);
        }
        const qsizetype told = late.size() + arrived.size();
        // The hang-up stays readable on the descriptor: a watch left on would wake at once.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(late.size() + arrived.size(), told);
        QVERIFY(link.poll().lost); // asked again, it is still gone
        QVERIFY(link.takeWaiting().lost);
    }

    // Between two polls of a quiet line the port is asked nothing unless the event loop saw it
    // stir; still, whatever came in between is told by the next poll: bytes a read already took
    // from the port (which leave the descriptor quiet) and a hang-up after the poll's wait.
    void whatCameBetweenPollsIsToldByTheNext_data()
    {
        QTest::addColumn<bool>("hangUp");
        QTest::newRow("bytes a read took") << false;
        QTest::newRow("a hang-up after the wait") << true;
    }
    void whatCameBetweenPollsIsToldByTheNext()
    {
        QFETCH(bool, hangUp);
        PtyPair line;
        ModemLink link;
        QCOMPARE(link.open(line.slavePath(), 115200), ModemLink::OpenResult::Opened);
        link.setPollWait(hangUp ? 1 : 60000);
        QCOMPARE(link.poll().eventMask, 0u);
        if (hangUp) {
            line.hangUp();
            QTRY_VERIFY(link.poll().lost);
            return;
        }
        line.write("OK\r\n");
        // All four bytes at the port, and the event loop not run.
        QDeadlineTimer deadline(5000);
        int queued = 0;
        while (queued < 4 && !deadline.hasExpired()) {
            pollfd ready{SerialPort::receiveDescriptor(), POLLIN, 0};
            ::poll(&ready, 1, int(qMax<qint64>(1, deadline.remainingTime())));
            QCOMPARE(::ioctl(SerialPort::receiveDescriptor(), FIONREAD, &queued), 0);
        }
        QCOMPARE(queued, 4);
        QCOMPARE(link.read(1), QByteArray("O")); // takes all four from the port
        const ModemLink::Poll next = link.poll();
        QCOMPARE(next.waiting, 3);
        QCOMPARE(link.read(next.waiting), QByteArray("K\r\n"));
    }

    // The window polls on a timer. Bytes that came while the event loop was busy wake the armed
    // descriptor in the same turn of the loop as a poll that falls due; the poll must not say that
    // nothing came (the window would then show a tail held back as a secret's possible beginning).
    void aPollDueWithBytesAlreadyThereSeesThem()
    {
        PtyPair line;
        ModemLink link;
        QCOMPARE(link.open(line.slavePath(), 115200), ModemLink::OpenResult::Opened);
        link.setPollWait(60000);
        QCOMPARE(link.poll().eventMask, 0u);

        std::optional<ModemLink::Poll> polled;
        QTimer clock;
        clock.setSingleShot(true);
        connect(&clock, &QTimer::timeout, &link, [&] { polled = link.poll(); });
        clock.start(0); // due at once, as the bytes are there before the loop runs
        line.write("OK\r\n");
        pollfd ready{SerialPort::receiveDescriptor(), POLLIN, 0};
        QCOMPARE(::poll(&ready, 1, 5000), 1);
        QTRY_VERIFY(polled);
        QVERIFY(polled->eventMask & ModemLink::RxChar);
        QVERIFY(polled->waiting > 0);
    }

private:
    std::unique_ptr<PtyModem> modem;
};

QTEST_GUILESS_MAIN(TestModemLink)
#include "test_modemlink.moc"
