#include "i18n/porttexts.h"
#include "serial/backend.h"
#include "serial/serialport.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <grp.h>
#include <pty.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>

namespace {

using Problem = SerialPort::PortProblem::Kind;

} // namespace

Q_DECLARE_METATYPE(Problem)

namespace {

// Polls until `count` bytes are reported waiting (the pty hands bytes over asynchronously).
SerialPort::PollResult pollUntil(int count)
{
    SerialPort::PollResult result;
    QDeadlineTimer deadline(2000);
    do {
        result = SerialPort::pollReceive();
    } while (result.waiting < count && !deadline.hasExpired());
    return result;
}

// In a forked child that stands for another program: drops every descriptor inherited from the
// test (its pseudo-terminal masters above all) but standard input, output and error and `keep`.
void keepOnly(std::vector<int> keep)
{
    keep.insert(keep.end(), {0, 1, 2});
    std::sort(keep.begin(), keep.end());
    unsigned next = 0;
    for (const int fd : keep) {
        if (fd < 0 || unsigned(fd) < next)
            continue;
        if (unsigned(fd) > next)
            ::close_range(next, unsigned(fd) - 1, 0);
        next = unsigned(fd) + 1;
    }
    ::close_range(next, ~0U, 0);
}

// Another process that opens `path` and holds it the way a serial program does, as long as this
// object lives. It holds nothing else of the test's but `alsoHolds`, if given.
class OtherProgram
{
public:
    explicit OtherProgram(const std::string &path, int alsoHolds = -1);
    ~OtherProgram();
    bool holds() const { return m_pid > 0; }
    long pid() const { return long(m_pid); }

private:
    pid_t m_pid;
};

OtherProgram::OtherProgram(const std::string &path, int alsoHolds)
{
    m_pid = 0;
    int ready[2];
    if (::pipe(ready) != 0)
        return;
    const pid_t child = ::fork();
    if (child == 0) {
        keepOnly({ready[1], alsoHolds});
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        const char ok = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? '1' : '0';
        (void)::write(ready[1], &ok, 1);
        for (;;)
            ::pause();
    }
    char ok = '0';
    (void)::read(ready[0], &ok, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    m_pid = child;
    if (ok != '1')
        m_pid = -m_pid; // started, but holds nothing
}

OtherProgram::~OtherProgram()
{
    const pid_t child = m_pid < 0 ? -m_pid : m_pid;
    if (child > 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
}

// A modem played by another process that holds both sides of its pseudo-terminal, as genpro-sim
// does: that process is the device, not a program competing for the port.
class ExternalModem
{
public:
    ExternalModem()
    {
        int channel[2];
        if (::pipe(channel) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            int master = -1, slave = -1;
            char name[128] = {};
            if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
                name[0] = '\0';
            (void)::write(channel[1], name, sizeof name);
            for (;;)
                ::pause();
        }
        char name[128] = {};
        if (m_pid > 0 && ::read(channel[0], name, sizeof name) == ssize_t(sizeof name))
            m_path = name;
        ::close(channel[0]);
        ::close(channel[1]);
    }
    ~ExternalModem()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string &path() const { return m_path; }

private:
    pid_t m_pid = -1;
    std::string m_path;
};

// A devpts mount of its own, as a build chroot has while it shares the host's /proc: a process in
// a mount namespace of its own mounts it over /dev/pts and opens terminals in it up to `index`, so
// that /dev/pts/<index> there is another terminal than the one of that name here. Asked to, it
// starts a process on its terminal of that number, then looks for the holders of that terminal
// from inside.
class OtherPtsMount
{
public:
    enum Status { Ready, NotPermitted, Failed };
    enum Tenant { Nobody, Program, Modem }; // a modem holds the terminal's master as well
    struct Scan {
        long tenantPid = 0;
        long holderPid = 0; // 0: none
        char program[32] = {};
    };

    explicit OtherPtsMount(int index);
    ~OtherPtsMount();
    Status status() const { return m_status; }
    // The terminal as named from outside the mount namespace.
    std::string pathFromOutside() const
    {
        return "/proc/" + std::to_string(m_pid) + "/root/dev/pts/" + std::to_string(m_index);
    }
    Scan scan(Tenant tenant);

private:
    [[noreturn]] void serve(int commands, int answers);

    int m_index;
    pid_t m_pid = -1;
    int m_commands = -1, m_answers = -1;
    Status m_status = Failed;
};

OtherPtsMount::OtherPtsMount(int index)
    : m_index(index)
{
    int commands[2], answers[2];
    if (::pipe2(commands, O_CLOEXEC) != 0)
        return;
    if (::pipe2(answers, O_CLOEXEC) != 0) {
        ::close(commands[0]);
        ::close(commands[1]);
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0)
        serve(commands[0], answers[1]);
    ::close(commands[0]);
    ::close(answers[1]);
    m_commands = commands[1];
    m_answers = answers[0];
    char status = char(Failed);
    if (m_pid > 0 && ::read(m_answers, &status, 1) == 1)
        m_status = Status(status);
}

OtherPtsMount::~OtherPtsMount()
{
    ::close(m_commands); // it ends its tenant and itself
    ::close(m_answers);
    if (m_pid > 0)
        ::waitpid(m_pid, nullptr, 0);
}

OtherPtsMount::Scan OtherPtsMount::scan(Tenant tenant)
{
    Scan result;
    const char command = char(tenant);
    if (::write(m_commands, &command, 1) != 1 || ::read(m_answers, &result, sizeof result) != ssize_t(sizeof result))
        result.holderPid = -1;
    return result;
}

void OtherPtsMount::serve(int commands, int answers)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    keepOnly({commands, answers});
    const auto answer = [&](Status status) {
        const char c = char(status);
        (void)::write(answers, &c, 1);
    };
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount("devpts", "/dev/pts", "devpts", 0, "newinstance,ptmxmode=0666") != 0) {
        answer(NotPermitted);
        ::_exit(0);
    }
    // Terminals are numbered from the lowest free number: open them until the one wanted.
    int master = -1;
    for (int number = -1; number < m_index;) {
        master = ::open("/dev/pts/ptmx", O_RDWR | O_NOCTTY);
        if (master < 0 || ::ioctl(master, TIOCGPTN, &number) != 0) {
            answer(Failed);
            ::_exit(0);
        }
    }
    int unlock = 0;
    if (::ioctl(master, TIOCSPTLCK, &unlock) != 0) {
        answer(Failed);
        ::_exit(0);
    }
    answer(Ready);
    const std::string path = "/dev/pts/" + std::to_string(m_index);

    char command = 0;
    if (::read(commands, &command, 1) != 1)
        ::_exit(0);
    Scan scan;
    if (command != Nobody) {
        int ready[2];
        if (::pipe(ready) != 0)
            ::_exit(1);
        scan.tenantPid = ::fork();
        if (scan.tenantPid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            keepOnly({ready[1], command == Modem ? master : -1});
            const char ok = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK) >= 0 ? '1' : '0';
            (void)::write(ready[1], &ok, 1);
            for (;;)
                ::pause();
        }
        char ok = '0';
        if (::read(ready[0], &ok, 1) != 1 || ok != '1')
            scan.tenantPid = -1;
    }
    if (const std::optional<SerialPort::Backend::Holder> holder = SerialPort::Backend::holders({path}).front()) {
        scan.holderPid = holder->pid;
        holder->program.copy(scan.program, sizeof scan.program - 1);
    }
    (void)::write(answers, &scan, sizeof scan);
    while (::read(commands, &command, 1) > 0) { }
    if (scan.tenantPid > 0) {
        ::kill(pid_t(scan.tenantPid), SIGKILL);
        ::waitpid(pid_t(scan.tenantPid), nullptr, 0);
    }
    ::_exit(0);
}

} // namespace

class TestSerialPort : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { SerialPort::closePort(); }

    void everyBytePassesBothWaysUnchanged()
    {
        PtyPair modem;
        QVERIFY(modem.isOpen());
        QCOMPARE(SerialPort::openPort(modem.path()), modem.path());
        QVERIFY(SerialPort::setBaudRate(115200));

        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        for (char b : all)
            QVERIFY(SerialPort::writeByte(std::uint8_t(b)));
        QCOMPARE(modem.read(256), all);

        modem.write(all);
        const SerialPort::PollResult poll = pollUntil(256);
        QCOMPARE(poll.waiting, 256);
        QVERIFY(poll.eventMask & SerialPort::RxCharEvent);
        QByteArray received;
        for (int i = 0; i < poll.waiting; ++i) {
            std::uint8_t byte = 0;
            QVERIFY(SerialPort::readByte(byte));
            received.append(char(byte));
        }
        QCOMPARE(received, all);
        QCOMPARE(SerialPort::pollReceive().waiting, 0);
    }

    void pollCountsAllWaitingBytesAndNeverBlocksLong()
    {
        PtyPair modem;
        QVERIFY(!SerialPort::openPort(modem.path()).empty());

        // An idle poll waits for bytes up to its bound and no longer; with bytes waiting it returns
        // at once, however long it was allowed to wait. (The margins leave room for a loaded machine.)
        QElapsedTimer clock;
        clock.start();
        const SerialPort::PollResult idle = SerialPort::pollReceive(50);
        const qint64 idleMs = clock.elapsed();
        QCOMPARE(idle.waiting, 0);
        QCOMPARE(idle.eventMask, 0u);
        QVERIFY(!idle.lost);
        QVERIFY2(idleMs >= 45 && idleMs < 500, qPrintable(u"an idle poll bound to 50 ms took %1 ms"_qs.arg(idleMs)));

        modem.write("X");
        QCOMPARE(pollUntil(1).waiting, 1);
        clock.start();
        QCOMPARE(SerialPort::pollReceive(5000).waiting, 1);
        QVERIFY2(clock.elapsed() < 500, qPrintable(u"a poll with a byte waiting took %1 ms"_qs.arg(clock.elapsed())));
        std::uint8_t byte = 0;
        QVERIFY(SerialPort::readByte(byte));

        modem.write("AB");
        QCOMPARE(pollUntil(2).waiting, 2);
        modem.write("CDE");
        QCOMPARE(pollUntil(5).waiting, 5); // the earlier bytes still count
    }

    // Bytes are taken from the device a batch at a time; those not yet read still count as waiting.
    void partReadBytesStillWait()
    {
        PtyPair modem;
        QVERIFY(!SerialPort::openPort(modem.path()).empty());
        modem.write("ABCDE");
        QCOMPARE(pollUntil(5).waiting, 5);
        QByteArray read;
        for (int i = 0; i < 2; ++i) {
            std::uint8_t byte = 0;
            QVERIFY(SerialPort::readByte(byte));
            read.append(char(byte));
        }
        modem.write("F");
        const SerialPort::PollResult rest = pollUntil(4);
        QCOMPARE(rest.waiting, 4);
        QVERIFY(rest.eventMask & SerialPort::RxCharEvent);
        for (int i = 0; i < 4; ++i) {
            std::uint8_t byte = 0;
            QVERIFY(SerialPort::readByte(byte));
            read.append(char(byte));
        }
        QCOMPARE(read, QByteArray("ABCDEF"));
        QCOMPARE(SerialPort::pollReceive(0).waiting, 0);
        std::uint8_t none = 0;
        QVERIFY(!SerialPort::readByte(none));
    }

    void openWhileOpenKeepsTheOpenPort()
    {
        PtyPair first, second;
        QCOMPARE(SerialPort::openPort(first.path()), first.path());
        QCOMPARE(SerialPort::openPort(second.path()), first.path());
    }

    void aHeldPortIsNotFree()
    {
        PtyPair modem;
        QVERIFY(SerialPort::portExists(modem.path()));
        QVERIFY(!SerialPort::openPort(modem.path()).empty());
        QVERIFY(!SerialPort::portExists(modem.path())); // held by this tool
        SerialPort::closePort();
        QVERIFY(SerialPort::portExists(modem.path()));

        const OtherProgram other(modem.path());
        QVERIFY(other.holds());
        QVERIFY(!SerialPort::portExists(modem.path()));
        QVERIFY(SerialPort::openPort(modem.path()).empty());
        const Problem kind = SerialPort::lastOpenProblem().kind;
        QVERIFY(kind == Problem::HeldBy || kind == Problem::Busy);
    }

    void failureToOpenIsReportedWithItsReason()
    {
        QVERIFY(SerialPort::openPort("/dev/pendrak-no-such-port").empty());
        QVERIFY(!SerialPort::isOpen());
        QCOMPARE(SerialPort::lastOpenProblem().kind, Problem::Missing);
        QCOMPARE(I18n::portProblemPhrase("/dev/pendrak-no-such-port", SerialPort::lastOpenProblem())
                     .in(I18n::Language::English),
                 u"/dev/pendrak-no-such-port: The port does not exist (any more)."_qs);
        QVERIFY(SerialPort::openPort({}).empty());
        QCOMPARE(SerialPort::lastOpenProblem().kind, Problem::NoPortSelected);
    }

    // A port the user may not open says which group to join, and how.
    void aForbiddenPortNamesTheGroupToJoin()
    {
        if (::geteuid() != 0)
            QSKIP("needs root, to try the port as another user");
        PtyPair modem;
        const struct group *tty = ::getgrnam("tty");
        QVERIFY(tty);
        QCOMPARE(::chown(modem.slavePath().toLocal8Bit().constData(), 0, tty->gr_gid), 0);
        QCOMPARE(::chmod(modem.slavePath().toLocal8Bit().constData(), 0660), 0);
        bool opened = false;
        {
            const AsOrdinaryUser user(true);
            opened = !SerialPort::openPort(modem.path()).empty();
        }
        QVERIFY(!opened);
        QCOMPARE(SerialPort::lastOpenProblem().kind, Problem::PermissionDenied);
        QCOMPARE(SerialPort::lastOpenProblem().detail, std::string("tty"));
        const QString said
            = I18n::portProblemPhrase(modem.path(), SerialPort::lastOpenProblem()).in(I18n::Language::German);
        QVERIFY2(said.contains(u"Zugriff verweigert"_qs) && said.contains(u"\"sudo usermod -aG tty $USER\""_qs),
                 qPrintable(said));
    }

    void lineParameters_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("accepted");
        enum { Baud, Parity, Size, Stop };
        QTest::newRow("9600 bit/s") << int(Baud) << 9600 << true;
        QTest::newRow("115200 bit/s") << int(Baud) << 115200 << true;
        QTest::newRow("14400 bit/s is no termios rate") << int(Baud) << 14400 << false;
        QTest::newRow("no parity") << int(Parity) << 0 << true;
        QTest::newRow("parity code 5") << int(Parity) << 5 << false;
        QTest::newRow("8 data bits") << int(Size) << 8 << true;
        QTest::newRow("4 data bits") << int(Size) << 4 << false;
        QTest::newRow("one stop bit") << int(Stop) << 0 << true;
        QTest::newRow("one and a half stop bits") << int(Stop) << 1 << false;
        QTest::newRow("two stop bits") << int(Stop) << 2 << true;
    }

    void lineParameters()
    {
        QFETCH(int, which);
        QFETCH(int, value);
        QFETCH(bool, accepted);
        PtyPair modem;
        QVERIFY(!SerialPort::openPort(modem.path()).empty());
        bool (*const setters[])(int)
            = {SerialPort::setBaudRate, SerialPort::setParity, SerialPort::setByteSize, SerialPort::setStopBits};
        QCOMPARE(setters[which](value), accepted);
        // A pty has no break, DTR or RTS line: the calls pass quietly and the port keeps working.
        SerialPort::clearBreak();
        SerialPort::setDtr();
        SerialPort::clearRts();
        QVERIFY(SerialPort::writeByte('A'));
        QCOMPARE(modem.read(1), QByteArray("A"));
    }

    // A signal that arrives while a write waits for the driver (a child process ending) is no lost
    // line: the write goes on once the modem takes bytes again.
    void aSignalDuringAFullWriteIsNoLostLine()
    {
        PtyPair modem;
        // A second descriptor of the line, opened before the port makes it exclusive: afterwards
        // only root may open it again.
        const int slave = ::open(modem.path().c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
        QVERIFY(slave >= 0);
        QCOMPARE(SerialPort::openPort(modem.path()), modem.path());
        struct sigaction caught {
        }, before{};
        caught.sa_handler = [](int) {};
        ::sigaction(SIGUSR1, &caught, &before); // no SA_RESTART: an interrupted poll() returns EINTR
        // Fill the driver's buffer: the slave side takes no more until the modem reads.
        const char block[256] = {};
        while (::write(slave, block, sizeof block) > 0) { }
        ::close(slave);

        const pthread_t writer = ::pthread_self();
        const pid_t writerTask = pid_t(::syscall(SYS_gettid));
        std::thread modemSide([&] {
            // Once the writer waits in poll, interrupt it, then let the bytes drain.
            const QString syscallFile = u"/proc/self/task/%1/syscall"_qs.arg(writerTask);
            for (QDeadlineTimer deadline(5000); !deadline.hasExpired();) {
                QFile f(syscallFile);
                const QByteArray number = f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0) : QByteArray();
                if (number == "7" || number == "271") // poll, ppoll
                    break;
            }
            ::pthread_kill(writer, SIGUSR1);
            modem.read(64 * 1024, 300);
        });
        const bool written = SerialPort::writeByte('A');
        modemSide.join();
        ::sigaction(SIGUSR1, &before, nullptr);
        QVERIFY(written);
        QVERIFY(!SerialPort::pollReceive().lost);
    }

    void aHungUpLineIsLostAtTheNextPoll()
    {
        PtyPair modem;
        QVERIFY(!SerialPort::openPort(modem.path()).empty());
        QVERIFY(!SerialPort::pollReceive().lost);
        modem.hangUp();
        QVERIFY(SerialPort::pollReceive().lost);
        QVERIFY(!SerialPort::writeByte('A'));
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
        PtyPair modem;
        QVERIFY(!SerialPort::openPort(modem.path()).empty());
        modem.write("OK");
        QCOMPARE(pollUntil(2).waiting, 2);
        std::uint8_t byte = 0;
        QVERIFY(SerialPort::readByte(byte)); // the batch holds the rest
        QCOMPARE(byte, std::uint8_t('O'));
        modem.hangUp();
        if (failedWrite)
            QVERIFY(!SerialPort::writeByte('A'));
        const SerialPort::PollResult rest = SerialPort::pollReceive(0);
        QCOMPARE(rest.waiting, 1);
        QVERIFY(!rest.lost);
        QVERIFY(SerialPort::readByte(byte));
        QCOMPARE(byte, std::uint8_t('K'));
        QVERIFY(!SerialPort::readByte(byte));
        const SerialPort::PollResult after = SerialPort::pollReceive(0);
        QCOMPARE(after.waiting, 0);
        QVERIFY(after.lost);
    }

    // A wait below zero is no wait: a poll never blocks the caller's thread for good.
    void aNegativeWaitReturnsAtOnce()
    {
        PtyPair modem;
        QVERIFY(!SerialPort::openPort(modem.path()).empty());
        QElapsedTimer clock;
        clock.start();
        const SerialPort::PollResult idle = SerialPort::pollReceive(-1);
        QCOMPARE(idle.waiting, 0);
        QVERIFY(!idle.lost);
        QVERIFY2(clock.elapsed() < 500, qPrintable(u"a poll told to wait -1 ms took %1 ms"_qs.arg(clock.elapsed())));
    }

    // A name that is no port says what it is, as on Windows, rather than the system's words.
    void whatIsNoPortIsSaid_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<Problem>("problem");
        QTest::newRow("a folder") << true << Problem::Folder;
        QTest::newRow("a file") << false << Problem::NotSerialPort;
    }

    void whatIsNoPortIsSaid()
    {
        QFETCH(bool, folder);
        QFETCH(Problem, problem);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString name = dir.path();
        if (!folder) {
            QFile file(dir.filePath(u"modem"_qs));
            QVERIFY(file.open(QIODevice::WriteOnly));
            name = file.fileName();
        }
        QVERIFY(!SerialPort::portExists(name.toStdString()));
        QVERIFY(SerialPort::openPort(name.toStdString()).empty());
        QVERIFY(!SerialPort::isOpen());
        QCOMPARE(SerialPort::lastOpenProblem().kind, problem);
    }

    // Another program that merely opened the port, without a lock, holds it all the same.
    void aPlainOpenByAnotherProgramIsSeen()
    {
        const ExternalModem modem;
        QVERIFY(!modem.path().empty());
        qputenv("PENDRAK_EXTRA_PORTS", QByteArray::fromStdString(modem.path()));
        const std::vector<std::string> free = {modem.path()};
        QCOMPARE(SerialPort::listPorts(), free);

        QProcess careless;
        careless.setStandardInputFile(QString::fromStdString(modem.path()));
        careless.start(u"sleep"_qs, {u"60"_qs});
        QVERIFY(careless.waitForStarted());
        QTRY_VERIFY(SerialPort::listPorts().empty()); // the name "sleep" shows once it runs
        QVERIFY(!SerialPort::portExists(modem.path()));
        QVERIFY(SerialPort::openPort(modem.path()).empty());
        QCOMPARE(SerialPort::lastOpenProblem().kind, Problem::HeldBy);
        QCOMPARE(SerialPort::lastOpenProblem().detail, std::string("sleep"));
        QCOMPARE(SerialPort::lastOpenProblem().pid, long(careless.processId()));

        careless.kill();
        careless.waitForFinished();
        QCOMPARE(SerialPort::listPorts(), free);
        QVERIFY(!SerialPort::openPort(modem.path()).empty());
        qunsetenv("PENDRAK_EXTRA_PORTS");
    }

    // Each devpts mount numbers its terminals from 0. A build chroot has a /dev/pts of its own but
    // sees the host's processes: a host program on the host's /dev/pts/N does not hold the
    // chroot's /dev/pts/N, a program on the chroot's terminal does, wherever it runs, and the
    // modem driving that terminal does not, whatever the numbers of other masters it holds.
    void onlyHoldersOfThatVeryTerminalCount_data()
    {
        QTest::addColumn<int>("tenant");
        QTest::addColumn<bool>("fromOutside");
        QTest::addColumn<bool>("held");
        QTest::newRow("nobody on it") << int(OtherPtsMount::Nobody) << false << false;
        QTest::newRow("a program on it") << int(OtherPtsMount::Program) << false << true;
        QTest::newRow("the modem driving it") << int(OtherPtsMount::Modem) << false << false;
        QTest::newRow("a host program on it that drives the host's terminal of that number")
            << int(OtherPtsMount::Nobody) << true << true;
    }

    void onlyHoldersOfThatVeryTerminalCount()
    {
        QFETCH(int, tenant);
        QFETCH(bool, fromOutside);
        QFETCH(bool, held);
        if (::geteuid() != 0)
            QSKIP("needs root, to mount a devpts of its own");
        const PtyPair host;
        int index = -1;
        QCOMPARE(::ioctl(host.master(), TIOCGPTN, &index), 0);
        const OtherProgram hostProgram(host.path()); // holds the host's terminal, not its master
        QVERIFY(hostProgram.holds());

        OtherPtsMount other(index);
        if (other.status() == OtherPtsMount::NotPermitted)
            QSKIP("no mount namespace and devpts mount of its own here");
        QCOMPARE(other.status(), OtherPtsMount::Ready);
        std::optional<OtherProgram> outsider;
        if (fromOutside) {
            outsider.emplace(other.pathFromOutside(), host.master());
            QVERIFY(outsider->holds());
        }

        const OtherPtsMount::Scan scan = other.scan(OtherPtsMount::Tenant(tenant));
        QVERIFY(scan.tenantPid >= 0);
        const long expected = !held ? 0 : fromOutside ? outsider->pid() : scan.tenantPid;
        QCOMPARE(scan.holderPid, expected);
        if (held) { // a forked process goes by the test's name
            QFile comm(u"/proc/self/comm"_qs);
            QVERIFY(comm.open(QIODevice::ReadOnly));
            QCOMPARE(QByteArray(scan.program), comm.readAll().trimmed());
        }
    }

    void listing()
    {
        PtyPair a, b, held;
        const std::string missing = "/dev/pendrak-missing";
        qputenv("PENDRAK_EXTRA_PORTS",
                QByteArray::fromStdString(b.path() + ":" + missing + "::" + a.path() + ":" + held.path()));
        const OtherProgram other(held.path());
        QVERIFY(other.holds());
        const std::vector<std::string> expected = {b.path(), a.path()};
        QCOMPARE(SerialPort::listPorts(), expected);
        qunsetenv("PENDRAK_EXTRA_PORTS");
    }

    // The scan reads a sysfs tree: a tty counts when a device stands behind it, except a serial
    // port slot whose UART type is 0 (no hardware). Nothing is opened.
    void systemDevicesFromATree()
    {
        QTemporaryDir root;
        const auto add = [&](const char *name, bool device, const char *type) {
            const QString dir = root.filePath(u"class/tty/"_qs + QLatin1String(name));
            QVERIFY(QDir().mkpath(dir));
            if (device)
                QVERIFY(QFile::link(root.path(), dir + u"/device"_qs));
            if (type) {
                QFile file(dir + u"/type"_qs);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(type);
            }
        };
        add("ttyS10", true, "4\n");
        add("ttyS2", true, "4\n");
        add("ttyS3", true, "0\n");      // a legacy slot without a UART
        add("ttyUSB10", true, nullptr); // USB adapters report no type
        add("ttyUSB9", true, nullptr);
        add("tty0", false, nullptr); // a virtual console
        add("ttyACM0", true, nullptr);
        const std::vector<std::string> expected
            = {"/dev/ttyACM0", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB9", "/dev/ttyUSB10"};
        QCOMPARE(SerialPort::Backend::sortedSystemDevices(root.path().toStdString()), expected);
    }

    // Each port says what it is: a USB adapter by maker, product, ids, serial number, driver and
    // stable name; an on-board UART by its driver.
    void portDescriptionsFromATree()
    {
        QTemporaryDir root;
        const auto file = [&](const QString &path, const QByteArray &content) {
            QVERIFY(QDir().mkpath(QFileInfo(root.filePath(path)).path()));
            QFile f(root.filePath(path));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        };
        const auto link = [&](const QString &target, const QString &path) {
            QVERIFY(QDir().mkpath(QFileInfo(root.filePath(path)).path()));
            QVERIFY(QFile::link(root.filePath(target), root.filePath(path)));
        };
        const QString usb = u"sys/devices/pci0/usb1/1-2"_qs;
        file(usb + u"/idVendor"_qs, "0403\n");
        file(usb + u"/idProduct"_qs, "6001\n");
        file(usb + u"/manufacturer"_qs, "FTDI\n");
        file(usb + u"/product"_qs, "FT232R USB UART\n");
        file(usb + u"/serial"_qs, "A1B2C3\n");
        QVERIFY(QDir().mkpath(root.filePath(usb + u"/1-2:1.0/ttyUSB0"_qs)));
        QVERIFY(QDir().mkpath(root.filePath(u"sys/bus/usb-serial/drivers/ftdi_sio"_qs)));
        link(u"sys/bus/usb-serial/drivers/ftdi_sio"_qs, usb + u"/1-2:1.0/ttyUSB0/driver"_qs);
        link(usb + u"/1-2:1.0/ttyUSB0"_qs, u"sys/class/tty/ttyUSB0/device"_qs);
        file(u"dev/ttyUSB0"_qs, "");
        link(u"dev/ttyUSB0"_qs, u"dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0"_qs);

        QVERIFY(QDir().mkpath(root.filePath(u"sys/devices/platform/serial8250/tty/ttyS0"_qs)));
        QVERIFY(QDir().mkpath(root.filePath(u"sys/bus/platform/drivers/serial8250"_qs)));
        link(u"sys/bus/platform/drivers/serial8250"_qs, u"sys/devices/platform/serial8250/tty/ttyS0/driver"_qs);
        link(u"sys/devices/platform/serial8250/tty/ttyS0"_qs, u"sys/class/tty/ttyS0/device"_qs);
        file(u"dev/ttyS0"_qs, "");

        const std::string sys = root.filePath(u"sys"_qs).toStdString(), dev = root.filePath(u"dev"_qs).toStdString();
        const auto described = [&](const std::string &device, I18n::Language language) {
            return I18n::linesIn(I18n::portFactPhrases(SerialPort::Backend::describeDevice(device, sys, dev)),
                                 language);
        };
        const QString stableName = root.filePath(u"dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0"_qs);
        QCOMPARE(described(dev + "/ttyUSB0", I18n::Language::English),
                 u"FTDI FT232R USB UART (0403:6001)\nserial number A1B2C3\ndriver ftdi_sio\n"_qs + stableName);
        QCOMPARE(described(dev + "/ttyUSB0", I18n::Language::German),
                 u"FTDI FT232R USB UART (0403:6001)\nSeriennummer A1B2C3\nTreiber ftdi_sio\n"_qs + stableName);
        QCOMPARE(described(dev + "/ttyS0", I18n::Language::French), u"pilote serial8250"_qs);
        QVERIFY(SerialPort::Backend::describeDevice(dev + "/ttyS9", sys, dev).empty());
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
