// Windows side of TerminationSignals: the console's control events (Ctrl+C, Ctrl+Break, the
// console window closed), for a program started from a console. The handler runs on a thread of
// the system's; it notes the event and sets a Win32 event, which the event loop watches. Logging
// off and shutting down reach the windows as window messages, which Qt turns into closing them.
#include "terminationsignals.h"

#include <QWinEventNotifier>

#include <atomic>

#include <windows.h>

namespace {

std::atomic<HANDLE> g_event{nullptr};
std::atomic<int> g_lastEvent{0};
QWinEventNotifier *g_notifier = nullptr;

BOOL WINAPI onControlEvent(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    const HANDLE wake = g_event.load();
    if (!wake)
        return FALSE;
    g_lastEvent.store(int(event));
    ::SetEvent(wake);
    return TRUE;
}

} // namespace

bool TerminationSignals::install()
{
    if (g_event.load())
        return false;
    const HANDLE wake = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!wake)
        return false;
    g_notifier = new QWinEventNotifier(wake, this);
    connect(g_notifier, &QWinEventNotifier::activated, this, [this] { end(g_lastEvent.load()); });
    g_event.store(wake);
    // Without a console there are no control events; the instance is active all the same.
    ::SetConsoleCtrlHandler(onControlEvent, TRUE);
    return true;
}

void TerminationSignals::uninstall()
{
    ::SetConsoleCtrlHandler(onControlEvent, FALSE);
    delete g_notifier;
    g_notifier = nullptr;
    // The handle stays open: a handler already running on the system's thread may still set it.
    g_event.store(nullptr);
}
