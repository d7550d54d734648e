// The serial module's calls (serial/serialport.h) against the modem's side of a line, on every
// platform: a pseudo-terminal on Linux, COM5 under Wine (support/linepeer.h). A case that one
// platform's line cannot show is skipped there, by what the peer says; the Linux backend's own
// ways are test_serialport_linux's.
#include "i18n/porttexts.h"
#include "serial/serialport.h"
#include "support/linepeer.h"
#include "support/testenvironment.h"

#include <QElapsedTimer>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Problem = SerialPort::PortProblem::Kind;

} // namespace

Q_DECLARE_METATYPE(Problem)

namespace {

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

class TestSerialPort : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { SerialPort::closePort(); }

    void everyByteValuePassesBothWaysUnchanged()
    {
        LinePeer modem;
        QVERIFY(modem.isOpen());
        QCOMPARE(SerialPort::openPort(modem.portName()), modem.portName());
        QVERIFY(SerialPort::setBaudRate(115200));
        const QByteArray all = allByteValues();
        for (const char b : all)
            QVERIFY(SerialPort::writeByte(std::uint8_t(b)));
        QCOMPARE(modem.take(256), all);

        modem.send(all);
        const SerialPort::PollResult poll = pollUntil(256);
        QCOMPARE(poll.waiting, 256);
        QVERIFY(poll.eventMask & SerialPort::RxCharEvent);
        QCOMPARE(readAll(256), all);
        QCOMPARE(SerialPort::pollReceive(0).waiting, 0);
        std::uint8_t none = 0;
        QVERIFY(!SerialPort::readByte(none));
    }

    void openWhileOpenKeepsTheOpenPort()
    {
        LinePeer modem;
        QVERIFY(modem.isOpen());
        const std::string name = modem.portName();
        QCOMPARE(SerialPort::openPort(name), name);
        QVERIFY(SerialPort::isOpen());
        QCOMPARE(SerialPort::openPort(modem.otherPortName()), name); // one port at a time
        SerialPort::closePort();
        QVERIFY(!SerialPort::isOpen());
        QVERIFY(!SerialPort::writeByte('A'));
        const std::string alsoWritten = modem.portNameAsAlsoWritten();
        QCOMPARE(SerialPort::openPort(alsoWritten), alsoWritten);
        QVERIFY(SerialPort::writeByte('A'));
        QCOMPARE(modem.take(1), QByteArray("A"));
    }

    // Each setting reaches the device: the line's own settings are read on its other side.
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
        QTest::newRow("one and a half stop bits") << int(Stop) << 1 << false << QByteArray("9600 8 N 1");
        QTest::newRow("two stop bits") << int(Stop) << 2 << true << QByteArray("9600 8 N 2");
        QTest::newRow("stop bits code 3") << int(Stop) << 3 << false << QByteArray("9600 8 N 1");
    }

    void lineSettings()
    {
        QFETCH(int, which);
        QFETCH(int, value);
        QFETCH(bool, accepted);
        QFETCH(QByteArray, line);
        enum { Parity = 1, Stop = 3 };
        if (which == Parity && value >= 1 && value <= 4 && !LinePeer::takesParity())
            QSKIP("this line has no parity bit: its driver drops it, and refuses some parities for that");
        if (which == Stop && value == 1) {
            const std::optional<bool> taken = LinePeer::takesOneAndAHalfStopBits();
            if (!taken)
                QSKIP("the device decides whether it takes one and a half stop bits, and this line is no device");
            QCOMPARE(accepted, *taken);
        }
        LinePeer modem;
        QCOMPARE(SerialPort::openPort(modem.portName()), modem.portName());
        QVERIFY(SerialPort::setBaudRate(9600) && SerialPort::setParity(0) && SerialPort::setByteSize(8)
                && SerialPort::setStopBits(0));
        bool (*const setters[])(int)
            = {SerialPort::setBaudRate, SerialPort::setParity, SerialPort::setByteSize, SerialPort::setStopBits};
        QCOMPARE(setters[which](value), accepted);
        QCOMPARE(modem.lineSettings(), line);
        // A pseudo-terminal has no break, DTR or RTS line: the calls pass quietly, the port keeps
        // working, and a change after them keeps the settings.
        SerialPort::clearBreak();
        SerialPort::setDtr();
        SerialPort::clearRts();
        QVERIFY(SerialPort::setByteSize(8));
        QCOMPARE(modem.lineSettings(), line);
        QVERIFY(SerialPort::writeByte('A'));
        QCOMPARE(modem.take(1), QByteArray("A"));
    }

    // An idle poll waits up to its bound and no longer; bytes that arrive during the wait end it
    // at once. (The margins leave room for a loaded machine.)
    void aPollWaitsForBytes()
    {
        LinePeer modem;
        QCOMPARE(SerialPort::openPort(modem.portName()), modem.portName());
        QElapsedTimer clock;
        clock.start();
        const SerialPort::PollResult idle = SerialPort::pollReceive(50);
        const qint64 idleMs = clock.elapsed();
        QCOMPARE(idle.waiting, 0);
        QCOMPARE(idle.eventMask, 0u);
        QVERIFY(!idle.lost);
        QVERIFY2(idleMs >= 45 && idleMs < LinePeer::lateness(),
                 qPrintable(u"an idle poll bound to 50 ms took %1 ms"_s.arg(idleMs)));

        modem.sendLater(300, "AB");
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
        LinePeer modem;
        QCOMPARE(SerialPort::openPort(modem.portName()), modem.portName());
        modem.send("ABCDE");
        QCOMPARE(pollUntil(5).waiting, 5);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(SerialPort::pollReceive(10000).waiting, 5);
        QVERIFY2(clock.elapsed() < LinePeer::lateness(),
                 qPrintable(u"a poll with bytes waiting took %1 ms"_s.arg(clock.elapsed())));

        QCOMPARE(readAll(2), QByteArray("AB"));
        clock.start();
        QCOMPARE(SerialPort::pollReceive(10000).waiting, 3);
        QVERIFY2(clock.elapsed() < LinePeer::lateness(),
                 qPrintable(u"a poll with read bytes left took %1 ms"_s.arg(clock.elapsed())));
        modem.send("F");
        QCOMPARE(pollUntil(4).waiting, 4); // the earlier bytes still count
        QCOMPARE(readAll(4), QByteArray("CDEF"));
    }

    // Bytes are taken from the device a batch at a time; those not yet read still count as waiting.
    void partReadBytesStillWait()
    {
        LinePeer modem;
        QVERIFY(!SerialPort::openPort(modem.portName()).empty());
        modem.send("ABCDE");
        QCOMPARE(pollUntil(5).waiting, 5);
        QByteArray read = readAll(2);
        modem.send("F");
        const SerialPort::PollResult rest = pollUntil(4);
        QCOMPARE(rest.waiting, 4);
        QVERIFY(rest.eventMask & SerialPort::RxCharEvent);
        read += readAll(4);
        QCOMPARE(read, QByteArray("ABCDEF"));
        QCOMPARE(SerialPort::pollReceive(0).waiting, 0);
        std::uint8_t none = 0;
        QVERIFY(!SerialPort::readByte(none));
    }

    void aHungUpLineIsLostAtTheNextPoll()
    {
        LinePeer modem;
        QVERIFY(!SerialPort::openPort(modem.portName()).empty());
        QVERIFY(!SerialPort::pollReceive(0).lost);
        modem.hangUp();
        QVERIFY(SerialPort::pollReceive().lost);
        QVERIFY(!SerialPort::writeByte('A'));
        std::uint8_t none = 0;
        QVERIFY(!SerialPort::readByte(none));
    }

    // What was read from the device before it failed is served before the loss is reported: the
    // callers stop at a lost line and would drop the modem's last words.
    void bytesReadBeforeALossComeFirst_data()
    {
        QTest::addColumn<bool>("failedWrite");
        QTest::newRow("the line hung up") << false;
        QTest::newRow("a write failed after the hang-up") << true;
    }

    void bytesReadBeforeALossComeFirst()
    {
        QFETCH(bool, failedWrite);
        LinePeer modem;
        QVERIFY(!SerialPort::openPort(modem.portName()).empty());
        modem.send("OK");
        QCOMPARE(pollUntil(2).waiting, 2);
        QCOMPARE(readAll(1), QByteArray("O")); // the batch holds the rest
        modem.hangUp();
        if (failedWrite)
            QVERIFY(!SerialPort::writeByte('A'));
        const SerialPort::PollResult rest = SerialPort::pollReceive(0);
        QCOMPARE(rest.waiting, 1);
        QVERIFY(!rest.lost);
        QCOMPARE(readAll(2), QByteArray("K"));
        const SerialPort::PollResult after = SerialPort::pollReceive(0);
        QCOMPARE(after.waiting, 0);
        QVERIFY(after.lost);
    }

    // A wait below zero is no wait: a poll never blocks the caller's thread for good.
    void aNegativeWaitReturnsAtOnce()
    {
        LinePeer modem;
        QVERIFY(!SerialPort::openPort(modem.portName()).empty());
        QElapsedTimer clock;
        clock.start();
        const SerialPort::PollResult idle = SerialPort::pollReceive(-1);
        QCOMPARE(idle.waiting, 0);
        QVERIFY(!idle.lost);
        QVERIFY2(clock.elapsed() < LinePeer::lateness(),
                 qPrintable(u"a poll told to wait -1 ms took %1 ms"_s.arg(clock.elapsed())));
    }

    void aNewLineUnderTheOldNameOpens()
    {
        LinePeer modem;
        if (!modem.newLineAfterHangUp())
            QSKIP("a new line here never takes a hung-up line's name");
        QCOMPARE(SerialPort::openPort(modem.portName()), modem.portName());
        modem.hangUp();
        QVERIFY(SerialPort::pollReceive().lost);
        SerialPort::closePort();
        QCOMPARE(SerialPort::openPort(modem.portName()), modem.portName());
        QVERIFY(!SerialPort::pollReceive(0).lost);
    }

    void whatIsNoPortIsSaid_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Problem>("problem");
        for (const LinePeer::NoPort &noPort : LinePeer::namesOfNoPort())
            QTest::newRow(noPort.what) << QString::fromStdString(noPort.name) << noPort.problem;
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

    void failureToOpenIsReportedWithItsReason()
    {
        const std::string missing = LinePeer::namesOfNoPort().front().name;
        QVERIFY(SerialPort::openPort(missing).empty());
        QVERIFY(!SerialPort::isOpen());
        QCOMPARE(SerialPort::lastOpenProblem().kind, Problem::Missing);
        QCOMPARE(I18n::portProblemPhrase(missing, SerialPort::lastOpenProblem()).in(I18n::Language::English),
                 QString::fromStdString(missing) + u": The port does not exist (any more)."_s);
        QVERIFY(SerialPort::openPort({}).empty());
        QCOMPARE(SerialPort::lastOpenProblem().kind, Problem::NoPortSelected);
    }

    // The system's ports, where they are the line's kind: the line among them, in natural order,
    // each once.
    void theSystemsListHoldsTheLine()
    {
        if (!LinePeer::systemListHoldsTheLine())
            QSKIP("the system's ports here are real devices, which the suite never lists");
        const LinePeer modem;
        qputenv("PENDRAK_SCAN_PORTS", "1");
        qunsetenv("PENDRAK_EXTRA_PORTS");
        const std::vector<std::string> scanned = SerialPort::listPorts();
        qputenv("PENDRAK_SCAN_PORTS", "0");
        QVERIFY(std::find(scanned.begin(), scanned.end(), modem.portName()) != scanned.end());
        QVERIFY(std::is_sorted(scanned.begin(), scanned.end(), SerialPort::naturalLess));
        QVERIFY(std::adjacent_find(scanned.begin(), scanned.end()) == scanned.end());
        QVERIFY(SerialPort::portExists(modem.portName()));
    }

    // Without the scan only the ports named, the missing one left out.
    void theNamedPortsAreListed()
    {
        const LinePeer modem;
        const std::string missing = LinePeer::namesOfNoPort().front().name;
        qputenv("PENDRAK_EXTRA_PORTS", QByteArray::fromStdString(missing + ":" + modem.portName()));
        const std::vector<std::string> listed = SerialPort::listPorts();
        qunsetenv("PENDRAK_EXTRA_PORTS");
        QCOMPARE(listed, std::vector<std::string>{modem.portName()});
    }

    void portNamesSortNaturally()
    {
        std::vector<std::string> names = {"/dev/ttyUSB10", "/dev/ttyS10", "/dev/ttyUSB2", "/dev/ttyS2", "/dev/ttyACM0"};
        std::sort(names.begin(), names.end(), SerialPort::naturalLess);
        const std::vector<std::string> expected
            = {"/dev/ttyACM0", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB2", "/dev/ttyUSB10"};
        QCOMPARE(names, expected);
    }
};

QTEST_APPLESS_MAIN(TestSerialPort)
#include "test_serialport.moc"
