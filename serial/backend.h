#pragma once

// What each platform's backend provides to the portable part of the serial module. Private to
// serial/ (and its tests).

#include "serial/serialport.h"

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

} // namespace SerialPort::Backend
