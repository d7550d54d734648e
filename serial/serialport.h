#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The tool's one serial port. A module with process-wide state: at most one port is open at a
// time, and all calls come from the user-interface thread.
namespace SerialPort {

// Opens the named port exclusively, raw, non-blocking. Returns the name of the open port (the one
// already open, whatever was asked for, when a port is open), or an empty string on failure;
// lastOpenError() then says why.
std::string openPort(const std::string &name);
// Why the last openPort failed, for the user: the port and the system's reason, or the program
// that holds the port.
std::string lastOpenError();
// True if the port can be opened now: it exists and no one, this tool included, holds it (a lock,
// exclusive mode, or another process that has it open).
bool portExists(const std::string &name);
void closePort();
bool isOpen();

// Line parameters; each returns false if the device refuses the value.
bool setBaudRate(int bitsPerSecond);
bool setParity(int code);   // 0 none, 1 odd, 2 even, 3 mark, 4 space
bool setByteSize(int bits); // 5..8
bool setStopBits(int code); // 0 one, 1 one and a half, 2 two

// Line signals; ignored while no port is open or when the device has no such line.
void clearBreak();
void setDtr();
void clearRts();

// Hands one byte to the driver. False if it could not (no port, or the device failed).
bool writeByte(std::uint8_t byte);
// Reads one byte that is waiting. False if none could be read.
bool readByte(std::uint8_t &byte);

struct PollResult {
    std::uint32_t eventMask = 0; // bit 0: characters received
    std::int32_t waiting = 0;    // bytes that can be read now without waiting
    bool lost = false;           // the device hung up or failed; the port must be closed
};
constexpr std::uint32_t RxCharEvent = 1;

constexpr int DefaultPollWaitMs = 10;
// Waits at most `maxWaitMs` for received bytes and reports what is waiting.
PollResult pollReceive(int maxWaitMs = DefaultPollWaitMs);
// A descriptor of the open port that polls readable when bytes arrive or the line is lost, for a
// caller that does a poll's waiting in its own event loop; -1 when no port is open or the platform
// has no such descriptor.
int receiveDescriptor();

// The ports that can be opened now: the system's serial devices in natural order, then the paths
// of the colon-separated PENDRAK_EXTRA_PORTS in the order given. PENDRAK_SCAN_PORTS=0 leaves the
// system's devices out (tests and simulators never touch the machine's real ports).
std::vector<std::string> listPorts();

// A device of that list that cannot be opened now, and why, in the words of lastOpenError().
struct UnusablePort {
    std::string port;
    std::string reason;
};
// The ports listPorts() gives, and beside them the devices it leaves out, each with its reason (not
// in the device's group, held by another program, ...).
struct PortScan {
    std::vector<std::string> usable;
    std::vector<UnusablePort> unusable;
};
PortScan scanPorts();

// What the port is, for the user (USB adapter, serial number, driver, stable name), one item a line;
// empty if nothing is known. Opens nothing.
std::string describePort(const std::string &path);

// Natural order: digit runs compare by value ("ttyS2" before "ttyS10").
bool naturalLess(const std::string &a, const std::string &b);

} // namespace SerialPort
