// Windows backend of the serial port module: a COM port opened exclusively and overlapped, its
// line set through the DCB, reads that never block (COMMTIMEOUTS {MAXDWORD, 0, 0}), the wait for
// bytes done by WaitCommEvent; the list from the DOS device names, the descriptions from SetupAPI.
#include "serial/backend.h"
#include "serial/serialport.h"

#include <windows.h>

#include <devguid.h>
#include <setupapi.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace SerialPort {
namespace {

HANDLE g_port = INVALID_HANDLE_VALUE;
// Signalled when an overlapped operation on the port ends; one per kind, since a wait for bytes
// may be cancelled while nothing else is pending.
HANDLE g_ioDone = nullptr;
DCB g_savedState{};

constexpr DWORD kEventMask = EV_RXCHAR | EV_ERR;
constexpr int kHighestComPort = 256;

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// The number of a name "COMn" (any case), 1..256; 0 for any other name.
int comNumber(const std::string &name)
{
    const std::string up = upper(name);
    if (up.size() < 4 || up.size() > 6 || up.compare(0, 3, "COM") != 0)
        return 0;
    int number = 0;
    for (std::size_t i = 3; i < up.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(up[i])))
            return 0;
        number = number * 10 + (up[i] - '0');
    }
    return up[3] != '0' && number >= 1 && number <= kHighestComPort ? number : 0;
}

// COM1..COM9 open by their plain name, COM10 and above only through the device namespace; the
// namespace works for all of them. Any other name (a device path) is used as given.
std::string devicePath(const std::string &name) { return comNumber(name) ? "\\\\.\\" + upper(name) : name; }

std::string systemMessage(DWORD error)
{
    char *text = nullptr;
    const DWORD length
        = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, error, 0, reinterpret_cast<char *>(&text), 0, nullptr);
    std::string message = length && text ? std::string(text, length) : "error " + std::to_string(error);
    ::LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message;
}

PortProblem problemOf(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        // Windows does not say who holds a COM port; the exclusive open is the only sign.
        return {PortProblem::Kind::Busy, {}, 0};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_UNIT:
        return {PortProblem::Kind::Missing, {}, 0};
    default:
        return {PortProblem::Kind::System, systemMessage(error), 0};
    }
}

// A folder or a plain file under the name is no port, whatever CreateFile would say of it (a
// folder opened without backup semantics answers "access denied", which reads as "busy").
bool isFileSystemEntry(const std::string &name, bool &folder)
{
    if (comNumber(name))
        return false;
    const DWORD attributes = ::GetFileAttributesA(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
    return true;
}

// Exclusive (no sharing), overlapped, so that a wait for bytes can be bounded and cancelled. A
// handle that is not a communications device is closed again.
HANDLE openExclusive(const std::string &name, DWORD &error)
{
    bool folder = false;
    if (isFileSystemEntry(name, folder)) {
        error = folder ? ERROR_DIRECTORY : ERROR_NOT_SUPPORTED;
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE handle = ::CreateFileA(devicePath(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = ::GetLastError();
        return handle;
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (::GetFileType(handle) != FILE_TYPE_CHAR || !::GetCommState(handle, &dcb)) {
        error = ERROR_NOT_SUPPORTED;
        ::CloseHandle(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

PortProblem openProblemOf(DWORD error)
{
    switch (error) {
    case ERROR_DIRECTORY:
        return {PortProblem::Kind::Folder, {}, 0};
    case ERROR_NOT_SUPPORTED:
        return {PortProblem::Kind::NotSerialPort, {}, 0};
    default:
        return problemOf(error);
    }
}

// Read-modify-write of the port's DCB, as each line-parameter setter does.
template <typename Change> bool changeState(Change change)
{
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(g_port, &dcb))
        return false;
    if (!change(dcb))
        return false;
    return ::SetCommState(g_port, &dcb);
}

// Waits for an overlapped operation started on the port, at most `timeoutMs` (INFINITE: until it
// ends). One not done by then is cancelled, and waited for, since the system writes into
// `overlapped` until it has ended. Returns whether it completed, with its byte count.
bool finishOverlapped(OVERLAPPED &overlapped, DWORD timeoutMs, DWORD &transferred)
{
    transferred = 0;
    if (::WaitForSingleObject(overlapped.hEvent, timeoutMs) != WAIT_OBJECT_0) {
        ::CancelIoEx(g_port, &overlapped);
        ::GetOverlappedResult(g_port, &overlapped, &transferred, TRUE);
        return false;
    }
    return ::GetOverlappedResult(g_port, &overlapped, &transferred, FALSE);
}

OVERLAPPED freshOverlapped()
{
    OVERLAPPED overlapped{};
    overlapped.hEvent = g_ioDone;
    ::ResetEvent(g_ioDone);
    return overlapped;
}

// The bytes in the driver's receive queue; a failed query means the device is gone (a pulled USB
// adapter; a hung-up line).
Backend::Device::Transfer queuedBytes()
{
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(g_port, &errors, &status))
        return {0, true};
    return {status.cbInQue, false};
}

// Waits until the driver reports a received byte or `maxWaitMs` passed. WaitCommEvent may also
// answer for bytes that were already read (the driver remembers the event), so the queue is asked
// again after each answer and the wait goes on while time is left and nothing waits.
Backend::Device::Transfer waitForBytes(int maxWaitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxWaitMs);
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                  .count();
        if (left <= 0)
            return queuedBytes();
        OVERLAPPED overlapped = freshOverlapped();
        DWORD events = 0;
        if (!::WaitCommEvent(g_port, &events, &overlapped)) {
            if (::GetLastError() != ERROR_IO_PENDING)
                return queuedBytes(); // which tells whether the device is gone
            if (::WaitForSingleObject(overlapped.hEvent, DWORD(left)) != WAIT_OBJECT_0) {
                // Setting the mask again ends a pending wait (the documented way; Wine does not
                // cancel one through CancelIoEx). The system writes into `overlapped` until the
                // wait has ended, so it is waited for, with a last resort of cancelling it.
                ::SetCommMask(g_port, kEventMask);
                DWORD unused = 0;
                if (::WaitForSingleObject(overlapped.hEvent, 1000) != WAIT_OBJECT_0)
                    ::CancelIoEx(g_port, &overlapped);
                ::GetOverlappedResult(g_port, &overlapped, &unused, TRUE);
                return queuedBytes();
            }
        }
        if (const Backend::Device::Transfer queued = queuedBytes(); queued.bytes > 0 || queued.gone)
            return queued;
    }
}

} // namespace

namespace Backend {

// Windows keeps no device tree in files; its interfaces are asked directly.
std::string defaultSystemRoot() { return {}; }
std::string defaultDeviceRoot() { return {}; }

// The COM ports the system has a device name for: every "COMn" among the DOS device names.
std::vector<std::string> systemDevices(const std::string &)
{
    std::vector<char> names(64 * 1024);
    for (;;) {
        if (::QueryDosDeviceA(nullptr, names.data(), DWORD(names.size())) != 0)
            break;
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || names.size() >= 16 * 1024 * 1024)
            return {};
        names.resize(names.size() * 2);
    }
    std::vector<std::string> found;
    for (const char *name = names.data(); *name; name += std::strlen(name) + 1) {
        if (const int number = comNumber(name))
            found.push_back("COM" + std::to_string(number));
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// Windows names no holder of a COM port; a held port shows by its exclusive open being refused.
std::vector<std::optional<Holder>> holders(const std::vector<std::string> &paths)
{
    return std::vector<std::optional<Holder>>(paths.size());
}

namespace {

std::string registryProperty(HDEVINFO devices, SP_DEVINFO_DATA &device, DWORD property)
{
    char value[512] = {};
    DWORD type = 0;
    if (!::SetupDiGetDeviceRegistryPropertyA(devices, &device, property, &type, reinterpret_cast<BYTE *>(value),
                                             sizeof value - 1, nullptr)
        || (type != REG_SZ && type != REG_MULTI_SZ))
        return {};
    return value; // the first string of a list
}

std::string portNameOf(HDEVINFO devices, SP_DEVINFO_DATA &device)
{
    const HKEY key = ::SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE)
        return {};
    char value[64] = {};
    DWORD size = sizeof value - 1;
    DWORD type = 0;
    const bool read
        = ::RegQueryValueExA(key, "PortName", nullptr, &type, reinterpret_cast<BYTE *>(value), &size) == ERROR_SUCCESS
          && type == REG_SZ;
    ::RegCloseKey(key);
    return read ? std::string(value) : std::string();
}

} // namespace

// The Ports class device whose port name is the port's: its friendly name ("USB Serial Port
// (COM5)"), its maker ("FTDI"), its hardware id (with the USB vendor and product ids) and its
// driver. Opens nothing.
std::vector<PortFact> describeDevice(const std::string &path, const std::string &, const std::string &)
{
    const std::string wanted = upper(path);
    const HDEVINFO devices = ::SetupDiGetClassDevsA(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE)
        return {};
    std::vector<PortFact> parts;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD i = 0; ::SetupDiEnumDeviceInfo(devices, i, &device); ++i) {
        if (upper(portNameOf(devices, device)) != wanted)
            continue;
        for (const DWORD property : {SPDRP_FRIENDLYNAME, SPDRP_MFG, SPDRP_HARDWAREID}) {
            if (std::string value = registryProperty(devices, device, property); !value.empty())
                parts.push_back({PortFact::Kind::AsIs, std::move(value)});
        }
        if (std::string driver = registryProperty(devices, device, SPDRP_SERVICE); !driver.empty())
            parts.push_back({PortFact::Kind::Driver, driver});
        break;
    }
    ::SetupDiDestroyDeviceInfoList(devices);
    return parts;
}

// An exclusive open that is closed at once: refused while any other program has the port, and
// harmless to it, since a refused open never reaches the device.
PortProblem whyUnusable(const std::string &path)
{
    DWORD error = 0;
    const HANDLE handle = openExclusive(path, error);
    if (handle == INVALID_HANDLE_VALUE)
        return openProblemOf(error);
    ::CloseHandle(handle);
    return {};
}

// Windows does not say which program holds a port; holders() finds none to describe.
PortProblem heldBy(const Holder &holder) { return {PortProblem::Kind::HeldBy, holder.program, holder.pid}; }

namespace Device {

PortProblem open(const std::string &name)
{
    DWORD error = 0;
    const HANDLE handle = openExclusive(name, error);
    if (handle == INVALID_HANDLE_VALUE)
        return openProblemOf(error);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    ::GetCommState(handle, &dcb);
    const DCB saved = dcb;
    // Raw 8N1 without flow control: the modem line has no handshake, XON/XOFF bytes pass like
    // any other, and a line error must not stop reads until it is cleared. The bit rate stays
    // until the caller sets the modem type's; the DTR and RTS lines stay as the driver has them.
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    if (dcb.fRtsControl == RTS_CONTROL_HANDSHAKE || dcb.fRtsControl == RTS_CONTROL_TOGGLE)
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
    if (dcb.fDtrControl == DTR_CONTROL_HANDSHAKE)
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    if (dcb.BaudRate == 0)
        dcb.BaudRate = CBR_9600;
    // Reads return at once with what the driver holds; a write may wait for the driver at most
    // the module's bound.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.WriteTotalTimeoutConstant = WriteTimeoutMs;
    if (!::SetCommState(handle, &dcb) || !::SetCommTimeouts(handle, &timeouts) || !::SetCommMask(handle, kEventMask)) {
        const PortProblem problem{PortProblem::Kind::System, systemMessage(::GetLastError()), 0};
        ::CloseHandle(handle);
        return problem;
    }
    if (!g_ioDone)
        g_ioDone = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!g_ioDone) {
        const PortProblem problem{PortProblem::Kind::System, systemMessage(::GetLastError()), 0};
        ::CloseHandle(handle);
        return problem;
    }
    g_port = handle;
    g_savedState = saved;
    return {};
}

void close()
{
    ::SetCommState(g_port, &g_savedState);
    ::CloseHandle(g_port);
    g_port = INVALID_HANDLE_VALUE;
}

bool setBaudRate(int bitsPerSecond)
{
    return changeState([bitsPerSecond](DCB &dcb) {
        dcb.BaudRate = DWORD(bitsPerSecond);
        return true;
    });
}

bool setParity(int code)
{
    static constexpr BYTE kParities[] = {NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY, SPACEPARITY};
    return changeState([code](DCB &dcb) {
        dcb.Parity = kParities[code];
        dcb.fParity = code != 0;
        return true;
    });
}

bool setByteSize(int bits)
{
    return changeState([bits](DCB &dcb) {
        dcb.ByteSize = BYTE(bits);
        return true;
    });
}

bool setStopBits(int code)
{
    // One and a half stop bits exist on Windows; the device says whether it takes them (a UART
    // does with five data bits).
    static constexpr BYTE kStopBits[] = {ONESTOPBIT, ONE5STOPBITS, TWOSTOPBITS};
    return changeState([code](DCB &dcb) {
        dcb.StopBits = kStopBits[code];
        return true;
    });
}

// The line signals are also written into the DCB, so that a later change of a line parameter
// (which sets the whole DCB) does not raise them again.
void clearBreak() { ::ClearCommBreak(g_port); }

void setDtr()
{
    changeState([](DCB &dcb) {
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        return true;
    });
    ::EscapeCommFunction(g_port, SETDTR);
}

void clearRts()
{
    changeState([](DCB &dcb) {
        dcb.fRtsControl = RTS_CONTROL_DISABLE;
        return true;
    });
    ::EscapeCommFunction(g_port, CLRRTS);
}

bool write(std::uint8_t byte)
{
    OVERLAPPED overlapped = freshOverlapped();
    DWORD written = 0;
    bool done = ::WriteFile(g_port, &byte, 1, &written, &overlapped);
    if (!done && ::GetLastError() == ERROR_IO_PENDING)
        done = finishOverlapped(overlapped, WriteTimeoutMs + 500, written);
    else if (done)
        ::GetOverlappedResult(g_port, &overlapped, &written, FALSE);
    return done && written == 1;
}

Transfer read(std::uint8_t *into, std::size_t size)
{
    // Only what the driver holds is asked for: an overlapped read of more may stay pending (Wine
    // keeps one waiting despite the timeouts), and then the bound below ends it.
    const Transfer queued = queuedBytes();
    const DWORD wanted = DWORD(std::min<std::size_t>(queued.bytes, size));
    if (queued.gone)
        return queued;
    if (wanted == 0)
        return {};
    OVERLAPPED overlapped = freshOverlapped();
    DWORD n = 0;
    bool done = ::ReadFile(g_port, into, wanted, &n, &overlapped);
    if (!done && ::GetLastError() == ERROR_IO_PENDING)
        done = finishOverlapped(overlapped, WriteTimeoutMs, n);
    else if (done)
        ::GetOverlappedResult(g_port, &overlapped, &n, FALSE);
    if (!done)
        return {0, true}; // a hung-up line (a broken pipe) or a removed device
    return {n, false};
}

Transfer waiting(int maxWaitMs)
{
    const Transfer queued = queuedBytes();
    if (queued.gone || queued.bytes > 0 || maxWaitMs <= 0)
        return queued;
    return waitForBytes(maxWaitMs);
}

// Windows has no descriptor to hand to an event loop; the caller polls.
int descriptor() { return -1; }

} // namespace Device

} // namespace Backend

} // namespace SerialPort
