#pragma once

// What each platform's backend provides to the portable part of the serial module. Private to
// serial/ (and its tests).

#include "serial/serialport.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SerialPort::Backend {

// Where the platform describes its devices (the sysfs mount on Linux); a test passes a tree of
// its own.
std::string defaultSystemRoot();

// The serial devices the system has hardware for, as paths to open, in no particular order.
std::vector<std::string> systemDevices(const std::string &systemRoot);

// The same in natural order (portable, in portlist.cpp); nothing is opened.
std::vector<std::string> sortedSystemDevices(const std::string &systemRoot);

struct Holder {
    long pid = 0;
    std::string program;
};

// For each path, another process that has the device open, where the system shows one. The
// process that drives a pseudo-terminal's master is the device itself, not a holder.
std::vector<std::optional<Holder>> holders(const std::vector<std::string> &paths);

// What the device is, for the user: the USB adapter's maker, product, ids and serial number, its
// driver, its stable name under `deviceRoot`/serial/by-id; empty if nothing is known.
std::vector<PortFact> describeDevice(const std::string &path, const std::string &systemRoot,
                                     const std::string &deviceRoot);
std::string defaultDeviceRoot();

// Why the device cannot be opened now (the group to join, a lock another program holds, ...); kind
// None if it can be opened.
PortProblem whyUnusable(const std::string &path);
// The problem of a port that another program holds.
PortProblem heldBy(const Holder &holder);

// The longest a write waits for the driver to take a byte, on every platform.
constexpr int WriteTimeoutMs = 2000;

// The one open device, as the platform drives it: only the system calls. serialport.cpp keeps the
// module's state (the open name, the failed flag, the received batch) and calls these only while a
// device is open, with values it has checked.
namespace Device {

// Opens `name` exclusively, raw (eight bits, no parity, no flow control), for reads that never
// wait, and keeps the line's former settings for close(). Kind None once it is open.
PortProblem open(const std::string &name);
// Puts the former settings back and closes the device.
void close();

// Each false where the device refuses the value. The rate is one of the module's, the codes those
// of serialport.h in their ranges.
bool setBaudRate(int bitsPerSecond);
bool setParity(int code);
bool setByteSize(int bits);
bool setStopBits(int code);

// A device without the line refuses; that is fine.
void clearBreak();
void setDtr();
void clearRts();

// Hands one byte to the driver, waiting at most WriteTimeoutMs for room. False: the device failed.
bool write(std::uint8_t byte);

struct Transfer {
    std::size_t bytes = 0;
    bool gone = false; // the device hung up or failed
    // waiting() only: the driver's buffer is full, so the line is held back until it is read.
    // Only where the platform shows it.
    bool full = false;
};
// Takes at most `size` bytes of what the driver holds, without waiting.
Transfer read(std::uint8_t *into, std::size_t size);
// Waits at most `maxWaitMs` (0: not at all) for a received byte, then says how many bytes the
// driver holds; gone once the device hung up or failed and nothing is left to read.
Transfer waiting(int maxWaitMs);

// What an event loop can wait on for received bytes and a lost line; -1 where the platform has none.
int descriptor();

} // namespace Device

} // namespace SerialPort::Backend
