// The serial module's Windows backend, under Wine: COM5 is a pseudo-terminal whose other side
// tests/winepty.py plays on Linux, told what to do over COM6. Nothing here relies on what Wine
// does differently from Windows on a pseudo-terminal (a second open of a port is not refused,
// the modem lines answer "not supported", a read timeout of {MAXDWORD, MAXDWORD, N} waits N).
#include "genpro/controlline.h"
#include "serial/serialport.h"

#include <QElapsedTimer>
#include <QtTest>

#include <windows.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Problem = SerialPort::PortProblem::Kind;

} // namespace

Q_DECLARE_METATYPE(Problem)

namespace {

const std::string kModem = "COM5";

ControlLine *g_control = nullptr;

QByteArray allByteValues()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    return all;
}

// Polls until at least `count` bytes wait, or five seconds passed.
SerialPort::PollResult pollUntil(int count)
{
    QElapsedTimer clock;
    clock.start();
    SerialPort::PollResult result;
    do {
        result = SerialPort::pollReceive(100);
    } while (result.waiting < count && !result.lost && clock.elapsed() < 5000);
    return result;
}

QByteArray readAll(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        std::uint8_t byte = 0;
        if (!SerialPort::readByte(byte))
            break;
        bytes.append(char(byte));
    }
    return bytes;
}

} // namespace

class TestSerialPortWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        g_control = new ControlLine;
        QVERIFY2(g_control->ready(), "COM6, the control line, cannot be opened: run under tests/winepty.py");
    }
    void cleanupTestCase() { delete g_control; }
    void cleanup() { SerialPort::closePort(); }

    void opensAndCloses()
    {
        QCOMPARE(SerialPort::openPort(kModem), kModem);
        QVERIFY(SerialPort::isOpen());
        QCOMPARE(SerialPort::openPort("COM6"), kModem); // one port at a time: the open one is kept
        SerialPort::closePort();
        QVERIFY(!SerialPort::isOpen());
        QVERIFY(!SerialPort::writeByte('A'));
        QCOMPARE(SerialPort::openPort("com5"), std::string("com5")); // names are not case-sensitive
        QVERIFY(SerialPort::writeByte('A'));
        QCOMPARE(g_control->ask("take 1"), QByteArray("41"));
    }

    // Each setting reaches the device: the pseudo-terminal's own settings are read on Linux.
    void lineSettings_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QByteArray>("line"); // as the terminal has it after the change
        enum { Baud, Parity, Size, Stop };
        for (const int rate :
             {110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600})
            QTest::addRow("%d bit/s", rate) << int(Baud) << rate << true << QByteArray::number(rate) + " 8 N 1";
        QTest::newRow("14400 bit/s, no rate of the module") << int(Baud) << 14400 << false << QByteArray("9600 8 N 1");
        // A Linux pseudo-terminal always keeps eight bits without parity (its driver puts them
        // back), so these rows show that the call is taken and that nothing else changes.
        const char *parities[] = {"none", "odd", "even", "mark", "space"};
        for (int code = 0; code < 5; ++code)
            QTest::addRow("parity %s", parities[code]) << int(Parity) << code << true << QByteArray("9600 8 N 1");
        QTest::newRow("parity code 5") << int(Parity) << 5 << false << QByteArray("9600 8 N 1");
        // Six and seven bits are left out: Wine refuses them on a pseudo-terminal.
        for (int bits : {5, 8})
            QTest::addRow("%d data bits", bits) << int(Size) << bits << true << QByteArray("9600 8 N 1");
        QTest::newRow("4 data bits") << int(Size) << 4 << false << QByteArray("9600 8 N 1");
        QTest::newRow("9 data bits") << int(Size) << 9 << false << QByteArray("9600 8 N 1");
        QTest::newRow("one stop bit") << int(Stop) << 0 << true << QByteArray("9600 8 N 1");
        QTest::newRow("two stop bits") << int(Stop) << 2 << true << QByteArray("9600 8 N 2");
        QTest::newRow("stop bits code 3") << int(Stop) << 3 << false << QByteArray("9600 8 N 1");
    }

    void lineSettings()
    {
        QFETCH(int, which);
        QFETCH(int, value);
        QFETCH(bool, accepted);
        QFETCH(QByteArray, line);
        QCOMPARE(SerialPort::openPort(kModem), kModem);
        QVERIFY(SerialPort::setBaudRate(9600) && SerialPort::setParity(0) && SerialPort::setByteSize(8)
                && SerialPort::setStopBits(0));
        bool (*const setters[])(int)
            = {SerialPort::setBaudRate, SerialPort::setParity, SerialPort::setByteSize, SerialPort::setStopBits};
        QCOMPARE(setters[which](value), accepted);
        QCOMPARE(g_control->ask("line"), line);
        // A pseudo-terminal has no break, DTR or RTS line: the calls pass quietly, the port keeps
        // working, and a change after them keeps the settings.
        SerialPort::clearBreak();
        SerialPort::setDtr();
        SerialPort::clearRts();
        QVERIFY(SerialPort::setByteSize(8));
        QVERIFY(SerialPort::writeByte('A'));
        QCOMPARE(g_control->ask("take 1"), QByteArray("41"));
    }

    void everyByteValuePassesBothWaysUnchanged()
    {
        QCOMPARE(SerialPort::openPort(kModem), kModem);
        QVERIFY(SerialPort::setBaudRate(115200));
        const QByteArray all = allByteValues();
        for (const char b : all)
            QVERIFY(SerialPort::writeByte(std::uint8_t(b)));
        QCOMPARE(g_control->ask("take 256"), all.toHex());

        QCOMPARE(g_control->ask("send " + all.toHex()), QByteArray("ok"));
        const SerialPort::PollResult poll = pollUntil(256);
        QCOMPARE(poll.waiting, 256);
        QVERIFY(poll.eventMask & SerialPort::RxCharEvent);
        QCOMPARE(readAll(256), all);
        QCOMPARE(SerialPort::pollReceive(0).waiting, 0);
        std::uint8_t none = 0;
        QVERIFY(!SerialPort::readByte(none));
    }

    // An idle poll waits up to its bound and no longer; bytes that arrive during the wait end it
    // at once. (The margins leave room for a loaded machine.)
    void aPollWaitsForBytes()
    {
        QCOMPARE(SerialPort::openPort(kModem), kModem);
        QElapsedTimer clock;
        clock.start();
        const SerialPort::PollResult idle = SerialPort::pollReceive(50);
        const qint64 idleMs = clock.elapsed();
        QCOMPARE(idle.waiting, 0);
        QCOMPARE(idle.eventMask, 0u);
        QVERIFY(!idle.lost);
        QVERIFY2(idleMs >= 45 && idleMs < 1000, qPrintable(u"an idle poll bound to 50 ms took %1 ms"_s.arg(idleMs)));

        QCOMPARE(g_control->ask("later 300 4142"), QByteArray("ok"));
        clock.start();
        const SerialPort::PollResult woken = SerialPort::pollReceive(10000);
        const qint64 wokenMs = clock.elapsed();
        QVERIFY2(woken.waiting >= 1, "the poll ended without the bytes that came during its wait");
        QVERIFY(woken.eventMask & SerialPort::RxCharEvent);
        QVERIFY2(wokenMs < 5000, qPrintable(u"bytes 300 ms into a poll ended it after %1 ms"_s.arg(wokenMs)));
        QCOMPARE(pollUntil(2).waiting, 2);
        QCOMPARE(readAll(2), QByteArray("AB"));
    }

    // Bytes already waiting, in the driver or taken from it but not yet read, end a poll at once
    // however long it may wait.
    void aPollFindsWaitingBytesAtOnce()
    {
        QCOMPARE(SerialPort::openPort(kModem), kModem);
        QCOMPARE(g_control->ask("send 4142434445"), QByteArray("ok"));
        QCOMPARE(pollUntil(5).waiting, 5);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(SerialPort::pollReceive(10000).waiting, 5);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(u"a poll with bytes waiting took %1 ms"_s.arg(clock.elapsed())));

        QCOMPARE(readAll(2), QByteArray("AB"));
        clock.start();
        QCOMPARE(SerialPort::pollReceive(10000).waiting, 3);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(u"a poll with read bytes left took %1 ms"_s.arg(clock.elapsed())));
        QCOMPARE(g_control->ask("send 46"), QByteArray("ok"));
        QCOMPARE(pollUntil(4).waiting, 4); // the earlier bytes still count
        QCOMPARE(readAll(4), QByteArray("CDEF"));
    }

    void aHungUpLineIsLost()
    {
        QCOMPARE(SerialPort::openPort(kModem), kModem);
        QVERIFY(!SerialPort::pollReceive(0).lost);
        QCOMPARE(g_control->ask("hangup"), QByteArray("ok"));
        QVERIFY(SerialPort::pollReceive().lost);
        QVERIFY(!SerialPort::writeByte('A'));
        std::uint8_t none = 0;
        QVERIFY(!SerialPort::readByte(none));
        SerialPort::closePort();
        QCOMPARE(SerialPort::openPort(kModem), kModem); // the player's new line under the same name
        QVERIFY(!SerialPort::pollReceive(0).lost);
    }

    // What was read from the device before it hung up is served before the loss is reported, as
    // on Linux.
    void bytesReadBeforeALossComeFirst()
    {
        QCOMPARE(SerialPort::openPort(kModem), kModem);
        QCOMPARE(g_control->ask("send 4f4b"), QByteArray("ok"));
        QCOMPARE(pollUntil(2).waiting, 2);
        QCOMPARE(readAll(1), QByteArray("O")); // the batch holds the rest
        QCOMPARE(g_control->ask("hangup"), QByteArray("ok"));
        const SerialPort::PollResult rest = SerialPort::pollReceive(0);
        QCOMPARE(rest.waiting, 1);
        QVERIFY(!rest.lost);
        QCOMPARE(readAll(1), QByteArray("K"));
        QVERIFY(SerialPort::pollReceive().lost);
    }

    // A wait below zero is no wait, as on Linux.
    void aNegativeWaitReturnsAtOnce()
    {
        QCOMPARE(SerialPort::openPort(kModem), kModem);
        QElapsedTimer clock;
        clock.start();
        const SerialPort::PollResult idle = SerialPort::pollReceive(-1);
        QCOMPARE(idle.waiting, 0);
        QVERIFY(!idle.lost);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(u"a poll told to wait -1 ms took %1 ms"_s.arg(clock.elapsed())));
    }

    void whatIsNoPortIsSaid_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Problem>("problem");
        QTest::newRow("a COM port nobody mapped") << u"COM199"_s << Problem::Missing;
        QTest::newRow("a name of no device") << u"\\\\.\\PendrakNoSuchPort"_s << Problem::Missing;
        QTest::newRow("a folder") << u"C:\\windows"_s << Problem::Folder;
        QTest::newRow("a file") << u"C:\\windows\\win.ini"_s << Problem::NotSerialPort;
    }

    void whatIsNoPortIsSaid()
    {
        QFETCH(QString, name);
        QFETCH(Problem, problem);
        QVERIFY(!SerialPort::portExists(name.toStdString()));
        QVERIFY(SerialPort::openPort(name.toStdString()).empty());
        QVERIFY(!SerialPort::isOpen());
        QCOMPARE(SerialPort::lastOpenProblem().kind, problem);
    }

    void theListHoldsTheMappedPort()
    {
        // The system's ports: COM5 and COM6 as Wine maps them (and COM1, which the sandbox
        // hides), in natural order, each once.
        qputenv("PENDRAK_SCAN_PORTS", "1");
        qunsetenv("PENDRAK_EXTRA_PORTS");
        const std::vector<std::string> scanned = SerialPort::listPorts();
        QVERIFY(std::find(scanned.begin(), scanned.end(), kModem) != scanned.end());
        QVERIFY(std::is_sorted(scanned.begin(), scanned.end(), SerialPort::naturalLess));
        QVERIFY(std::adjacent_find(scanned.begin(), scanned.end()) == scanned.end());
        QVERIFY(SerialPort::portExists(kModem));

        // Without the scan only the ports named, the missing one left out.
        qputenv("PENDRAK_SCAN_PORTS", "0");
        qputenv("PENDRAK_EXTRA_PORTS", "COM199:COM5");
        QCOMPARE(SerialPort::listPorts(), std::vector<std::string>{kModem});
        qunsetenv("PENDRAK_EXTRA_PORTS");
    }
};

QTEST_APPLESS_MAIN(TestSerialPortWindows)
#include "test_serialport_windows.moc"
