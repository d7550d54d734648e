// The serial module's state and rules, the same on every platform: one port at a time, the values
// the line takes, what a call does with no port open, the received bytes served from one read per
// batch (more while a flood keeps the driver's buffer full), and a failed device reported as a lost
// line once what was read from it is served. The platform's backend (backend.h) only makes the
// system calls.
#include "serial/serialport.h"

#include "serial/backend.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <iterator>
#include <vector>

namespace SerialPort {
namespace {

bool g_open = false;
std::string g_openName;
PortProblem g_lastOpenProblem;
// A read, write or status query found the device gone (or a write timed out): the port must be
// closed, and the driver is not asked for more.
bool g_failed = false;
// Received bytes are taken from the driver in one read per batch and handed out one by one from
// here: a modem talking at line rate costs a system call per poll, not one per byte.
std::vector<std::uint8_t> g_received;
std::size_t g_receivedAt = 0;
constexpr std::size_t kReadChunk = 64 * 1024;

// The rates the module offers, so that a modem type's rate is taken or refused alike everywhere
// (termios has no others).
constexpr int kRates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};

std::size_t bufferedBytes() { return g_received.size() - g_receivedAt; }

// A driver whose buffer is full holds the line back, however often it is polled: a poll would
// take one driver's buffer, and a flood would cost a poll per buffer. So its bytes are taken now,
// into the batch readByte serves, for as long as the driver refills at once (a millisecond each
// time), up to a batch and a few milliseconds in all. Returns what the driver holds after.
constexpr int kRefillWaitMs = 1;
constexpr std::chrono::milliseconds kFloodTakeBound{3};

Backend::Device::Transfer takeWhileFull()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + kFloodTakeBound;
    g_received.resize(kReadChunk);
    g_receivedAt = 0;
    std::size_t filled = 0;
    Backend::Device::Transfer driver;
    for (;;) {
        const Backend::Device::Transfer read = Backend::Device::read(g_received.data() + filled, kReadChunk - filled);
        filled += read.bytes;
        if (read.gone) {
            driver = {0, true};
            break;
        }
        const bool more = filled < kReadChunk && Clock::now() < until;
        driver = Backend::Device::waiting(more ? kRefillWaitMs : 0);
        if (!more || driver.gone || driver.bytes == 0)
            break;
    }
    g_received.resize(filled);
    return driver;
}

void dropBuffered()
{
    g_received.clear();
    g_receivedAt = 0;
}

void forget()
{
    g_open = false;
    g_openName.clear();
    g_failed = false;
    dropBuffered();
}

} // namespace

std::string openPort(const std::string &name)
{
    if (g_open)
        return g_openName;
    g_lastOpenProblem = {};
    if (name.empty()) {
        g_lastOpenProblem = {PortProblem::Kind::NoPortSelected, {}, 0};
        return {};
    }
    if (const std::optional<Backend::Holder> holder = Backend::holders({name}).front()) {
        g_lastOpenProblem = Backend::heldBy(*holder);
        return {};
    }
    if (PortProblem problem = Backend::Device::open(name); problem.kind != PortProblem::Kind::None) {
        g_lastOpenProblem = std::move(problem);
        return {};
    }
    forget();
    g_open = true;
    g_openName = name;
    return g_openName;
}

PortProblem lastOpenProblem() { return g_lastOpenProblem; }

bool portExists(const std::string &name)
{
    return !Backend::holders({name}).front() && Backend::whyUnusable(name).kind == PortProblem::Kind::None;
}

void closePort()
{
    if (!g_open)
        return;
    Backend::Device::close();
    forget();
}

bool isOpen() { return g_open; }

bool setBaudRate(int bitsPerSecond)
{
    return g_open && std::find(std::begin(kRates), std::end(kRates), bitsPerSecond) != std::end(kRates)
           && Backend::Device::setBaudRate(bitsPerSecond);
}

bool setParity(int code) { return g_open && code >= 0 && code <= 4 && Backend::Device::setParity(code); }

bool setByteSize(int bits) { return g_open && bits >= 5 && bits <= 8 && Backend::Device::setByteSize(bits); }

bool setStopBits(int code) { return g_open && code >= 0 && code <= 2 && Backend::Device::setStopBits(code); }

void clearBreak()
{
    if (g_open)
        Backend::Device::clearBreak();
}

void setDtr()
{
    if (g_open)
        Backend::Device::setDtr();
}

void clearRts()
{
    if (g_open)
        Backend::Device::clearRts();
}

bool writeByte(std::uint8_t byte)
{
    if (!g_open || g_failed)
        return false;
    if (Backend::Device::write(byte))
        return true;
    g_failed = true; // a write the driver did not take within its bound counts as a lost device
    return false;
}

bool readByte(std::uint8_t &byte)
{
    if (!g_open)
        return false;
    if (bufferedBytes() == 0) {
        if (g_failed)
            return false;
        g_received.resize(kReadChunk);
        g_receivedAt = 0;
        const Backend::Device::Transfer read = Backend::Device::read(g_received.data(), g_received.size());
        g_failed = read.gone;
        g_received.resize(read.gone ? 0 : std::min(read.bytes, kReadChunk));
        if (g_received.empty())
            return false;
    }
    byte = g_received[g_receivedAt++];
    return true;
}

int receiveDescriptor() { return g_open ? Backend::Device::descriptor() : -1; }

PollResult pollReceive(int maxWaitMs)
{
    PollResult result;
    if (!g_open)
        return result;
    // Bytes taken from the device but not yet read count as waiting, and nobody waits for more.
    const std::size_t buffered = bufferedBytes();
    std::size_t queued = 0;
    if (!g_failed) {
        Backend::Device::Transfer driver = Backend::Device::waiting(buffered > 0 ? 0 : std::max(0, maxWaitMs));
        if (buffered == 0 && driver.full && !driver.gone)
            driver = takeWhileFull();
        g_failed = driver.gone;
        queued = driver.gone ? 0 : driver.bytes;
    }
    const std::size_t waiting = bufferedBytes() + queued;
    if (waiting > 0) {
        result.eventMask |= RxCharEvent;
        result.waiting = std::int32_t(std::min<std::size_t>(waiting, INT32_MAX));
    }
    // Bytes already read from a device that failed since are reported first; the loss shows at
    // the poll after they were read.
    result.lost = g_failed && waiting == 0;
    return result;
}

} // namespace SerialPort
