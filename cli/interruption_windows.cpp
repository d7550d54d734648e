// Windows side of Interruption: the console's control events instead of signals. The system calls
// the handler on a thread of its own; the handler only posts the request to the event loop, where
// the session ends after the line being written, and gives each event the status its signal has on
// Linux. A write to a closed pipe fails with an error here anyway: no signal to keep away.
#include "cli/interruption.h"

#include <QMetaObject>

#include <functional>
#include <mutex>

#include <windows.h>

namespace {

// As 128 + SIGINT, SIGHUP and SIGTERM on Linux.
constexpr int kInterrupted = 130;
constexpr int kConsoleClosed = 129;
constexpr int kTerminated = 143;

// The running Interruption's way into its event loop; empty while none runs.
std::mutex g_lock;
std::function<void(int)> g_post;

int statusOf(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        return kInterrupted;
    case CTRL_CLOSE_EVENT:
        return kConsoleClosed;
    default: // logging off, shutting down
        return kTerminated;
    }
}

BOOL WINAPI onControlEvent(DWORD event)
{
    {
        const std::lock_guard lock(g_lock);
        if (!g_post)
            return FALSE; // the system's default: the process ends
        g_post(statusOf(event));
    }
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
        return TRUE;
    // After the other events the system ends the process as soon as the handler returns (or after
    // a few seconds): held here, the main thread has that time to close the port and exit itself.
    ::Sleep(INFINITE);
    return TRUE;
}

} // namespace

bool Interruption::install()
{
    {
        const std::lock_guard lock(g_lock);
        if (g_post)
            return false;
        // Posted, not called: the handler's thread is not the one the session lives on.
        g_post = [this](int status) {
            QMetaObject::invokeMethod(
                this, [this, status] { take(status); }, Qt::QueuedConnection);
        };
    }
    // A process started to ignore Ctrl+C (a new process group) keeps ignoring it; Ctrl+Break and
    // the others still come.
    if (!::SetConsoleCtrlHandler(onControlEvent, TRUE)) {
        const std::lock_guard lock(g_lock);
        g_post = nullptr;
        return false;
    }
    return true;
}

void Interruption::uninstall()
{
    {
        const std::lock_guard lock(g_lock);
        g_post = nullptr; // a request posted before stays with this object, and goes with it
    }
    ::SetConsoleCtrlHandler(onControlEvent, FALSE);
}

