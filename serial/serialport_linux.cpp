// Linux backend of the serial port module: termios on a device opened non-blocking, the device
// list from sysfs, the holders of a device from /proc.
#include "serial/backend.h"
#include "serial/serialport.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <linux/magic.h>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace SerialPort {
namespace {

int g_fd = -1;
termios g_savedSettings{};

int openExclusive(const std::string &name, int &error)
{
    const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    if (!::isatty(fd)) {
        error = ENOTTY;
        ::close(fd);
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

// A port the user may not open: the group that owns the device is the one to join.
PortProblem permissionProblem(const std::string &path)
{
    std::string owner = "dialout";
    struct stat st {
    };
    if (::stat(path.c_str(), &st) == 0 && st.st_gid != 0) {
        if (const struct group *g = ::getgrgid(st.st_gid))
            owner = g->gr_name;
    }
    return {PortProblem::Kind::PermissionDenied, owner, 0};
}

PortProblem problemOf(int error, const std::string &path = {})
{
    switch (error) {
    case EACCES:
    case EPERM:
        return permissionProblem(path);
    case EBUSY:
        return {PortProblem::Kind::Busy, {}, 0};
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return {PortProblem::Kind::Missing, {}, 0};
    case EISDIR:
        return {PortProblem::Kind::Folder, {}, 0};
    case ENOTTY:
        return {PortProblem::Kind::NotSerialPort, {}, 0};
    default:
        return {PortProblem::Kind::System, std::strerror(error), 0};
    }
}

bool isDeviceGone(int error)
{
    return error == EIO || error == ENXIO || error == ENODEV || error == EBADF || error == EPIPE;
}

// Read-modify-write of the port's settings, as each line-parameter setter does.
template <typename Change> bool changeSettings(Change change)
{
    termios tio{};
    if (::tcgetattr(g_fd, &tio) != 0)
        return false;
    if (!change(tio))
        return false;
    return ::tcsetattr(g_fd, TCSANOW, &tio) == 0;
}

// The termios constant of each of the module's rates.
speed_t speedFor(int bitsPerSecond)
{
    static constexpr std::pair<int, speed_t> kSpeeds[] = {
        {110, B110},       {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},
        {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
        {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
    };
    for (const auto &[rate, speed] : kSpeeds) {
        if (rate == bitsPerSecond)
            return speed;
    }
    return B0;
}

std::string readFirstLine(const std::string &path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

bool pathExists(const std::string &path)
{
    struct stat st {
    };
    return ::lstat(path.c_str(), &st) == 0;
}

// The index of the pseudo-terminal whose master the descriptor is, or -1.
int ptyIndexOfMaster(const std::string &pidDir, const std::string &fd)
{
    std::ifstream in(pidDir + "/fdinfo/" + fd);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("tty-index:", 0) == 0)
            return std::atoi(line.c_str() + 10);
    }
    return -1;
}

// What a file is, the way the kernel tells files apart, whatever path it was opened by.
struct FileId {
    dev_t dev = 0; // the filesystem holding the node
    ino_t ino = 0;
    dev_t rdev = 0; // a character device's own number
    bool character = false;
};

FileId fileIdOf(const struct stat &st) { return {st.st_dev, st.st_ino, st.st_rdev, S_ISCHR(st.st_mode)}; }

// The file behind another process's descriptor `name` in its fd folder. Only the type and numbers
// are asked for, from what the kernel has at hand: a descriptor on a network or FUSE mount whose
// server hangs must not hang the scan. `denied` tells a descriptor the system keeps from us.
bool descriptorId(int fdFolder, const char *name, FileId &id, bool &denied)
{
    struct statx sx {
    };
    if (::statx(fdFolder, name, AT_STATX_DONT_SYNC, STATX_TYPE | STATX_INO, &sx) != 0) {
        denied = errno == EACCES || errno == EPERM;
        return false;
    }
    id = {makedev(sx.stx_dev_major, sx.stx_dev_minor), ino_t(sx.stx_ino), makedev(sx.stx_rdev_major, sx.stx_rdev_minor),
          S_ISCHR(sx.stx_mode)};
    return true;
}

// The size of a process's fd folder in /proc: its count of descriptors where the kernel tells it
// (Linux 6.2 on), 0 before; -1 if unknown.
long long descriptorCount(int procFolder, const char *process)
{
    struct statx sx {
    };
    const std::string folder = std::string(process) + "/fd";
    if (::statx(procFolder, folder.c_str(), AT_STATX_DONT_SYNC, STATX_SIZE, &sx) != 0 || !(sx.stx_mask & STATX_SIZE))
        return -1;
    return static_cast<long long>(sx.stx_size);
}

// The descriptors named in a process's fd folder, read straight from the kernel: no DIR to set up
// (fdopendir's fstat and fcntl), and no last read that finds nothing more once as many as the
// kernel counted have come. Two system calls less per process, on a scan made at every click.
class DescriptorNames
{
public:
    // `count`: how many the folder holds, -1 if unknown (then read until the end).
    DescriptorNames(int folder, long long count)
        : m_folder(folder)
        , m_left(count)
    { }

    const char *next()
    {
        for (;;) {
            if (m_at >= m_size) {
                if (m_left == 0)
                    return nullptr;
                const ssize_t size = ::getdents64(m_folder, m_buffer, sizeof m_buffer);
                if (size <= 0)
                    return nullptr;
                m_size = std::size_t(size);
                m_at = 0;
            }
            const auto *entry = reinterpret_cast<const dirent64 *>(m_buffer + m_at);
            m_at += entry->d_reclen;
            if (entry->d_name[0] == '.')
                continue;
            if (m_left > 0)
                --m_left;
            return entry->d_name;
        }
    }

private:
    int m_folder;
    long long m_left;
    alignas(dirent64) char m_buffer[16384];
    std::size_t m_size = 0;
    std::size_t m_at = 0;
};

// The multiplexer every pseudo-terminal master is opened through, /dev/ptmx or a devpts mount's ptmx.
bool isPtyMultiplexer(const FileId &id) { return id.character && id.rdev == makedev(5, 2); }

// A port to look for among other processes' descriptors.
struct ScannedPort {
    bool known = false; // it exists
    FileId id;
    // A pseudo-terminal's slave: each devpts mount numbers its terminals from 0, so the number
    // alone does not tell two apart; its node in the mount does.
    bool pseudoTerminal = false;
    int ptyIndex = -1;
};

// Whether the filesystem of each node looked at is a devpts mount, by the filesystem's number:
// the ports of a list mostly share one or two.
class DevptsMounts
{
public:
    bool holds(const std::string &path, dev_t dev)
    {
        for (const auto &[known, devpts] : m_known) {
            if (known == dev)
                return devpts;
        }
        struct statfs fs {
        };
        const bool devpts = ::statfs(path.c_str(), &fs) == 0 && fs.f_type == DEVPTS_SUPER_MAGIC;
        m_known.emplace_back(dev, devpts);
        return devpts;
    }

private:
    std::vector<std::pair<dev_t, bool>> m_known;
};

ScannedPort scannedPort(const std::string &path, DevptsMounts &mounts)
{
    ScannedPort port;
    struct stat st {
    };
    if (::stat(path.c_str(), &st) != 0)
        return port;
    port.known = true;
    port.id = fileIdOf(st);
    port.pseudoTerminal = port.id.character && mounts.holds(path, st.st_dev);
    if (port.pseudoTerminal)
        port.ptyIndex = int(minor(st.st_rdev));
    return port;
}

// True if the descriptor is the port: the same node of a pseudo-terminal; for another character
// device any node of it, the one in a chroot's /dev as well as the host's.
bool isPort(const ScannedPort &port, const FileId &id)
{
    if (!port.known)
        return false;
    if (port.id.character && !port.pseudoTerminal)
        return id.character && id.rdev == port.id.rdev;
    return id.dev == port.id.dev && id.ino == port.id.ino;
}

// The pseudo-terminal masters one process holds. What each drives is looked up only when the
// process holds a port they may drive.
class HeldMasters
{
public:
    explicit HeldMasters(std::string pidDir)
        : m_pidDir(std::move(pidDir))
    { }
    void add(const char *fd, dev_t nodeDev) { m_masters.push_back({fd, nodeDev}); }

    // True if one of them drives the port: the same number in the same devpts mount. A master
    // opened through a mount's own ptmx shows that mount; one opened through /dev/ptmx belongs
    // to the mount the process has at /dev/pts.
    bool drive(const ScannedPort &port)
    {
        for (Master &master : m_masters) {
            if (master.index == kUnread)
                master.index = ptyIndexOfMaster(m_pidDir, master.fd);
            if (master.index != port.ptyIndex)
                continue;
            if (master.nodeDev == port.id.dev || (!onDevpts(master) && ptsMount() == port.id.dev))
                return true;
        }
        return false;
    }

private:
    static constexpr int kUnread = -2;
    struct Master {
        std::string fd;
        dev_t nodeDev = 0;   // where the multiplexer it was opened through lives
        int index = kUnread; // its terminal's number (-1: unknown)
        int devpts = -1;     // whether that multiplexer is a devpts mount's own ptmx (-1: not looked up)
    };

    bool onDevpts(Master &master)
    {
        if (master.devpts < 0) {
            struct statfs fs {
            };
            const bool known = ::statfs((m_pidDir + "/fd/" + master.fd).c_str(), &fs) == 0;
            master.devpts = !known || fs.f_type == DEVPTS_SUPER_MAGIC; // unknown: not the port's
        }
        return master.devpts == 1;
    }

    dev_t ptsMount()
    {
        if (!m_pts) {
            struct stat st {
            };
            m_pts = ::stat((m_pidDir + "/root/dev/pts").c_str(), &st) == 0 ? st.st_dev : dev_t(-1);
        }
        return *m_pts;
    }

    std::string m_pidDir;
    std::vector<Master> m_masters;
    std::optional<dev_t> m_pts; // the process's /dev/pts mount, once looked up
};

// A process that ends without closePort (exit() from a library, as Qt's X11 plugin does when the
// display goes away) must not leave the device in exclusive mode: on a pseudo-terminal whose other
// side stays open, nobody but root could open it again. One system call, nothing that allocates.
void releaseAtExit()
{
    if (g_fd >= 0)
        ::ioctl(g_fd, TIOCNXCL);
}

} // namespace

namespace Backend {

std::string defaultSystemRoot() { return "/sys"; }
std::string defaultDeviceRoot() { return "/dev"; }

// Serial devices the kernel knows: tty class entries backed by a device. Serial-core ports report
// their UART type; type 0 is a legacy port slot without hardware behind it.
std::vector<std::string> systemDevices(const std::string &systemRoot)
{
    std::vector<std::string> found;
    const std::string classDir = systemRoot + "/class/tty";
    DIR *dir = ::opendir(classDir.c_str());
    if (!dir)
        return found;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string sys = classDir + "/" + name;
        if (!pathExists(sys + "/device"))
            continue;
        if (pathExists(sys + "/type") && std::atoi(readFirstLine(sys + "/type").c_str()) == 0)
            continue;
        found.push_back("/dev/" + name);
    }
    ::closedir(dir);
    return found;
}

// Looks through every process's open descriptors, as fuser does, telling devices apart by what
// they are rather than by path: in a chroot that shares the host's /proc, the host's /dev/pts/3 is
// another terminal than the chroot's. Processes of other users stay hidden to an ordinary user;
// for those the device's lock and exclusive mode remain the guard.
std::vector<std::optional<Holder>> holders(const std::vector<std::string> &paths)
{
    std::vector<std::optional<Holder>> result(paths.size());
    std::vector<ScannedPort> ports;
    ports.reserve(paths.size());
    bool onlyCharacterDevices = true; // then no other kind of descriptor needs comparing
    DevptsMounts mounts;
    for (const std::string &path : paths) {
        ports.push_back(scannedPort(path, mounts));
        onlyCharacterDevices = onlyCharacterDevices && (!ports.back().known || ports.back().id.character);
    }
    if (std::none_of(ports.begin(), ports.end(), [](const ScannedPort &port) { return port.known; }))
        return result;

    DIR *proc = ::opendir("/proc");
    if (!proc)
        return result;
    // The list is scanned on every click that opens it: descriptors are read relative to their
    // folder, and a master's pseudo-terminal is looked up only where it decides something.
    const long self = long(::getpid());
    // Where the kernel counts a process's descriptors in the size of its fd folder (we hold at
    // least the one of /proc), the many processes that hold none (kernel threads) cost one look.
    const bool counted = descriptorCount(::dirfd(proc), "self") > 0;
    while (const dirent *entry = ::readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (*end != '\0' || pid <= 0 || pid == self)
            continue;
        const long long count = counted ? descriptorCount(::dirfd(proc), entry->d_name) : -1;
        if (count == 0)
            continue;
        const int fdFolder
            = ::openat(::dirfd(proc), (std::string(entry->d_name) + "/fd").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fdFolder < 0)
            continue;
        DescriptorNames fds(fdFolder, count);
        std::vector<std::size_t> opened; // indexes of the ports this process has open
        HeldMasters masters(std::string("/proc/") + entry->d_name);
        while (const char *fd = fds.next()) {
            FileId id;
            bool denied = false;
            if (!descriptorId(fdFolder, fd, id, denied)) {
                if (denied)
                    break; // a process whose folder lists but whose descriptors are not ours to look at
                continue;
            }
            if (onlyCharacterDevices && !id.character)
                continue;
            if (isPtyMultiplexer(id)) {
                masters.add(fd, id.dev);
                continue;
            }
            for (std::size_t i = 0; i < ports.size(); ++i) {
                if (isPort(ports[i], id))
                    opened.push_back(i);
            }
        }
        ::close(fdFolder);
        if (opened.empty())
            continue;
        for (const std::size_t i : opened) {
            if (!result[i] && !(ports[i].pseudoTerminal && masters.drive(ports[i])))
                result[i] = Holder{pid, readFirstLine(std::string("/proc/") + entry->d_name + "/comm")};
        }
    }
    ::closedir(proc);
    return result;
}

namespace {

std::string baseName(const std::string &path) { return path.substr(path.find_last_of('/') + 1); }

std::string resolved(const std::string &path)
{
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// The USB device a tty hangs off: the nearest folder above its device that has a vendor id.
std::string usbDeviceFolder(std::string folder)
{
    while (folder.size() > 1) {
        if (pathExists(folder + "/idVendor"))
            return folder;
        folder = folder.substr(0, folder.find_last_of('/'));
    }
    return {};
}

} // namespace

std::vector<PortFact> describeDevice(const std::string &path, const std::string &systemRoot,
                                     const std::string &deviceRoot)
{
    std::vector<PortFact> parts;
    const std::string name = baseName(path);
    const std::string classEntry = systemRoot + "/class/tty/" + name;
    const std::string device = resolved(classEntry + "/device");
    if (!device.empty()) {
        if (const std::string usb = usbDeviceFolder(device); !usb.empty()) {
            std::string what = readFirstLine(usb + "/manufacturer");
            const std::string product = readFirstLine(usb + "/product");
            what += (what.empty() || product.empty() ? "" : " ") + product;
            const std::string ids
                = "(" + readFirstLine(usb + "/idVendor") + ":" + readFirstLine(usb + "/idProduct") + ")";
            if (what.empty())
                parts.push_back({PortFact::Kind::UsbDevice, ids});
            else
                parts.push_back({PortFact::Kind::AsIs, what + " " + ids});
            if (const std::string serial = readFirstLine(usb + "/serial"); !serial.empty())
                parts.push_back({PortFact::Kind::SerialNumber, serial});
        }
        if (const std::string driver = resolved(classEntry + "/device/driver"); !driver.empty())
            parts.push_back({PortFact::Kind::Driver, baseName(driver)});
    } else if (path.rfind("/dev/pts/", 0) == 0) {
        parts.push_back({PortFact::Kind::PseudoTerminal, {}});
    }
    // The stable name that stays the same whichever USB socket the adapter is plugged into.
    const std::string byId = deviceRoot + "/serial/by-id";
    const std::string target = resolved(path);
    if (DIR *dir = ::opendir(byId.c_str())) {
        while (const dirent *entry = ::readdir(dir)) {
            const std::string link = byId + "/" + entry->d_name;
            if (entry->d_name[0] != '.' && !target.empty() && resolved(link) == target) {
                parts.push_back({PortFact::Kind::AsIs, link});
                break;
            }
        }
        ::closedir(dir);
    }
    return parts;
}

PortProblem whyUnusable(const std::string &path)
{
    int error = 0;
    const int fd = openExclusive(path, error);
    if (fd < 0)
        return problemOf(error, path);
    ::close(fd);
    return {};
}

PortProblem heldBy(const Holder &holder) { return {PortProblem::Kind::HeldBy, holder.program, holder.pid}; }

namespace Device {

PortProblem open(const std::string &name)
{
    int error = 0;
    const int fd = openExclusive(name, error);
    if (fd < 0)
        return problemOf(error, name);
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        const PortProblem problem = problemOf(errno);
        ::close(fd);
        return problem;
    }
    [[maybe_unused]] static const bool releasedAtExit = std::atexit(releaseAtExit) == 0;
    ::ioctl(fd, TIOCEXCL);
    const termios saved = tio;
    ::cfmakeraw(&tio);
    // No flow control: the modem line has no handshake (RTS is cleared on connect), and XON/XOFF
    // bytes must pass like any other.
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cflag &= ~CRTSCTS;
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        const PortProblem problem = problemOf(errno);
        ::close(fd);
        return problem;
    }
    g_fd = fd;
    g_savedSettings = saved;
    return {};
}

void close()
{
    ::tcsetattr(g_fd, TCSANOW, &g_savedSettings);
    ::ioctl(g_fd, TIOCNXCL);
    ::close(g_fd);
    g_fd = -1;
}

bool setBaudRate(int bitsPerSecond)
{
    const speed_t speed = speedFor(bitsPerSecond);
    return speed != B0 && changeSettings([speed](termios &tio) {
               return ::cfsetispeed(&tio, speed) == 0 && ::cfsetospeed(&tio, speed) == 0;
           });
}

bool setParity(int code)
{
    static constexpr tcflag_t kParities[] = {0, PARENB | PARODD, PARENB, PARENB | PARODD | CMSPAR, PARENB | CMSPAR};
    return changeSettings([code](termios &tio) {
        tio.c_cflag = (tio.c_cflag & ~(PARENB | PARODD | CMSPAR)) | kParities[code];
        return true;
    });
}

bool setByteSize(int bits)
{
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    return changeSettings([bits](termios &tio) {
        tio.c_cflag = (tio.c_cflag & ~CSIZE) | kSizes[bits - 5];
        return true;
    });
}

bool setStopBits(int code)
{
    if (code == 1) // termios has no one and a half stop bits
        return false;
    return changeSettings([code](termios &tio) {
        if (code == 2)
            tio.c_cflag |= CSTOPB;
        else
            tio.c_cflag &= ~CSTOPB;
        return true;
    });
}

void clearBreak() { ::ioctl(g_fd, TIOCCBRK); }

void setDtr()
{
    int bits = TIOCM_DTR;
    ::ioctl(g_fd, TIOCMBIS, &bits);
}

void clearRts()
{
    int bits = TIOCM_RTS;
    ::ioctl(g_fd, TIOCMBIC, &bits);
}

bool write(std::uint8_t byte)
{
    for (;;) {
        const ssize_t n = ::write(g_fd, &byte, 1);
        if (n == 1)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The driver's buffer is full: wait until it takes more, but not forever. A signal
            // caught meanwhile (a child process ending) only shortens the wait.
            pollfd pfd{g_fd, POLLOUT, 0};
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WriteTimeoutMs);
            int ready;
            do {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                ready = ::poll(&pfd, 1, int(std::max<std::chrono::milliseconds::rep>(0, left.count())));
            } while (ready < 0 && errno == EINTR);
            if (ready > 0 && !(pfd.revents & (POLLERR | POLLHUP | POLLNVAL)))
                continue;
        }
        return false;
    }
}

Transfer read(std::uint8_t *into, std::size_t size)
{
    ssize_t n;
    do {
        n = ::read(g_fd, into, size);
    } while (n < 0 && errno == EINTR);
    // In raw mode with no timeout a read of nothing returns 0; only an error means the device is gone.
    if (n < 0)
        return {0, isDeviceGone(errno)};
    return {std::size_t(n), false};
}

Transfer waiting(int maxWaitMs)
{
    pollfd pfd{g_fd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&pfd, 1, maxWaitMs);
    } while (ready < 0 && errno == EINTR);
    int queued = 0;
    if (::ioctl(g_fd, FIONREAD, &queued) != 0) {
        if (isDeviceGone(errno))
            return {0, true};
        queued = 0;
    }
    // Bytes still queued are read first; the hang-up counts once they are.
    if (queued == 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)))
        return {0, true};
    // The line discipline takes no more than its 4096-byte buffer less one; the rest waits in the
    // tty's own buffers (a pseudo-terminal's writer blocks) or is lost (a UART's overrun).
    constexpr int kLineDisciplineFull = 4095;
    return {std::size_t(std::max(queued, 0)), false, queued >= kLineDisciplineFull};
}

int descriptor() { return g_fd; }

} // namespace Device

} // namespace Backend

} // namespace SerialPort
