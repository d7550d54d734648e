// The serial module's Linux backend in its own ways, beyond the contract that test_serialport
// checks on every platform: which process holds a terminal (a lock, a plain open, /proc across
// devpts mounts), the group a forbidden device names, the sysfs scan and descriptions, a signal
// during a full write.
#include "i18n/porttexts.h"
#include "serial/backend.h"
#include "serial/serialport.h"
#include "support/testsupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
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

class TestSerialPortLinux : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { SerialPort::closePort(); }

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

    // A flood keeps the line discipline's buffer full between polls, as it is at every 100 ms poll
    // of the window: a poll then takes what the driver refills at once too, not one buffer, and
    // every byte comes through once and in order.
    void aFloodIsTakenMoreThanABufferAPoll()
    {
        PtyPair modem;
        // A second descriptor shows what the driver holds without taking it; opened before the
        // port makes the line exclusive.
        const int watch = ::open(modem.path().c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
        QVERIFY(watch >= 0);
        const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
        QCOMPARE(SerialPort::openPort(modem.path()), modem.path());
        const auto driverHolds = [watch] {
            int queued = 0;
            return ::ioctl(watch, FIONREAD, &queued) == 0 ? queued : -1;
        };
        constexpr int kDriverFull = 4095;

        QByteArray flood(512 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < flood.size(); ++i)
            flood[i] = char(i % 251); // a prime period: a byte lost or taken twice shifts the rest
        std::atomic<bool> stopped = false;
        std::thread modemSide([&] {
            for (qsizetype done = 0; done < flood.size() && !stopped;) {
                const ssize_t n = ::write(modem.master(), flood.constData() + done, size_t(flood.size() - done));
                if (n > 0) {
                    done += n;
                    continue;
                }
                pollfd pfd{modem.master(), POLLOUT, 0};
                ::poll(&pfd, 1, 100);
            }
        });
        const auto joinModem = qScopeGuard([&] {
            stopped = true;
            modemSide.join();
        });

        QByteArray received;
        int polls = 0;
        while (received.size() < flood.size()) {
            QTRY_VERIFY(driverHolds() >= std::min<qsizetype>(kDriverFull, flood.size() - received.size()));
            const SerialPort::PollResult poll = SerialPort::pollReceive(0);
            QVERIFY(!poll.lost);
            ++polls;
            for (std::int32_t i = 0; i < poll.waiting; ++i) {
                std::uint8_t byte = 0;
                QVERIFY(SerialPort::readByte(byte));
                received.append(char(byte));
            }
        }
        const auto firstWrong = std::mismatch(received.cbegin(), received.cend(), flood.cbegin()).first;
        QCOMPARE(firstWrong - received.cbegin(), flood.size());
        // One buffer a poll would be 129 polls; a millisecond's late refill now and then on a busy
        // machine ends a poll's taking early, so ask for half of what a quiet machine does.
        QVERIFY2(polls <= flood.size() / kDriverFull / 2, qPrintable(u"%1 polls"_qs.arg(polls)));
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
};

QTEST_APPLESS_MAIN(TestSerialPortLinux)
#include "test_serialport_linux.moc"
