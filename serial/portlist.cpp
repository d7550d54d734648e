// The port list, the same on every platform: the system's devices in natural order, then the
// extra ports named in the environment, each once; those that cannot be opened are set apart with
// the reason.
#include "serial/backend.h"
#include "serial/serialport.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace SerialPort {
namespace {

bool systemScanWanted()
{
    const char *scan = std::getenv("PENDRAK_SCAN_PORTS");
    // Only the exact value "0" turns the scan off; an unset or empty variable leaves it on.
    return !scan || std::string_view(scan) != "0";
}

std::vector<std::string> extraPorts()
{
    std::vector<std::string> paths;
    const char *env = std::getenv("PENDRAK_EXTRA_PORTS");
    if (!env)
        return paths;
    const std::string_view list = env;
    std::size_t start = 0;
    while (start <= list.size()) {
        // Without a further colon, find() gives npos; clamped to the size, it makes the next start
        // size + 1, which ends the loop. Unclamped, npos + 1 would wrap to 0 and start over. Empty
        // parts are dropped, so "a::b" gives two paths.
        const std::size_t end = std::min(list.find(':', start), list.size());
        if (end > start)
            paths.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return paths;
}

// The cast is needed because isdigit() is undefined for negative char values.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

} // namespace

std::vector<std::string> Backend::sortedSystemDevices(const std::string &systemRoot)
{
    std::vector<std::string> devices = systemDevices(systemRoot);
    std::sort(devices.begin(), devices.end(), naturalLess);
    return devices;
}

PortScan scanPorts()
{
    std::vector<std::string> candidates;
    if (systemScanWanted())
        candidates = Backend::sortedSystemDevices(Backend::defaultSystemRoot());
    for (std::string &path : extraPorts()) {
        // Paths are compared as text, so two names for one device are both kept.
        if (std::find(candidates.begin(), candidates.end(), path) == candidates.end())
            candidates.push_back(std::move(path));
    }
    const std::vector<std::optional<Backend::Holder>> held = Backend::holders(candidates);
    PortScan scan;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // `held` runs parallel to `candidates`, so the index must match. A known holder settles
        // the matter, and whyUnusable() is asked only where none was found.
        PortProblem why = held[i] ? Backend::heldBy(*held[i]) : Backend::whyUnusable(candidates[i]);
        if (why.kind == PortProblem::Kind::None)
            scan.usable.push_back(candidates[i]);
        else
            scan.unusable.push_back({candidates[i], std::move(why)});
    }
    return scan;
}

// Scans anew on each call; nothing is cached.
std::vector<std::string> listPorts() { return scanPorts().usable; }

std::vector<PortFact> describePort(const std::string &path)
{
    return Backend::describeDevice(path, Backend::defaultSystemRoot(), Backend::defaultDeviceRoot());
}

// Digit runs compare by value and other characters as unsigned bytes, so "ttyS2" comes before
// "ttyS10". Runs are never converted to integers, so their length cannot overflow anything.
bool naturalLess(const std::string &a, const std::string &b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t ie = i, je = j;
            while (ie < a.size() && isDigit(a[ie]))
                ++ie;
            while (je < b.size() && isDigit(b[je]))
                ++je;
            // Compare by value: strip leading zeros, then the longer run is larger.
            std::size_t is = i, js = j;
            // Stops before the last digit, so "000" is left as "0" and not as an empty run.
            while (is + 1 < ie && a[is] == '0')
                ++is;
            while (js + 1 < je && b[js] == '0')
                ++js;
            const std::string_view na(a.data() + is, ie - is), nb(b.data() + js, je - js);
            if (na.size() != nb.size())
                return na.size() < nb.size();
            // At equal length, text order is numeric order.
            if (na != nb)
                return na < nb;
            // Equal values may differ in length, as "07" and "7" do, so each side skips its own
            // run.
            i = ie;
            j = je;
        } else {
            if (a[i] != b[j])
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            ++i;
            ++j;
        }
    }
    // At least one name is used up here, and the one with less left comes first. Names that match
    // to the end give false both ways, as std::sort requires; "p07" and "p7" count as equal too.
    return a.size() - i < b.size() - j;
}

} // namespace SerialPort
