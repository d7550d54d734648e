#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The tool's one serial port. A module with process-wide state: at most one port is open at a
// time, and all calls come from the user-interface thread.
namespace SerialPort {

// Why a port cannot be opened, in parts that the caller puts into the user's language.
struct PortProblem {
    enum class Kind {
        None,             // it can be opened
        NoPortSelected,   // an empty name
        PermissionDenied, // detail: the group that owns the device, which the user may join
        Busy,             // another program holds it, and the system does not say which
        HeldBy,           // detail: the program that holds it (empty if unknown), pid its process
        Missing,          // no such device (any more)
        Folder,           // a folder, not a port
        NotSerialPort,    // something else that is not a port
        System,           // detail: the system's own words
    };
    Kind kind = Kind::None;
    std::string detail;
    long pid = 0;
};

// Opens the named port exclusively, raw, non-blocking. Returns the name of the open port (the one
// already open, whatever was asked for, when a port is open), or an empty string on failure;
// lastOpenProblem() then says why.
std::string openPort(const std::string &name);
// Why the last openPort failed: the system's reason, or the program that holds the port.
PortProblem lastOpenProblem();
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

// A device of that list that cannot be opened now, and why.
struct UnusablePort {
    std::string port;
    PortProblem problem;
};
// The ports listPorts() gives, and beside them the devices it leaves out, each with its reason (not
// in the device's group, held by another program, ...).
struct PortScan {
    std::vector<std::string> usable;
    std::vector<UnusablePort> unusable;
};
PortScan scanPorts();

// One thing known about a port, for the user.
struct PortFact {
    enum class Kind {
        AsIs,           // detail as it stands: the adapter's maker and product with its USB ids, a
                        // friendly name, a stable name, a hardware id
        UsbDevice,      // an adapter that names no maker or product; detail: "(vendor:product)"
        SerialNumber,   // detail: the adapter's serial number
        Driver,         // detail: the driver's name
        PseudoTerminal, // a simulated modem or another program's line
    };
    Kind kind = Kind::AsIs;
    std::string detail;
};

// What the port is (USB adapter, serial number, driver, stable name); empty if nothing is known.
// Opens nothing.
std::vector<PortFact> describePort(const std::string &path);

// Natural order: digit runs compare by value ("ttyS2" before "ttyS10").
bool naturalLess(const std::string &a, const std::string &b);

} // namespace SerialPort
