// Windows side of TerminationSignals. A window program gets no signals and no console events; the
// system asks it to end when the session ends (logging off, shutting down: WM_QUERYENDSESSION),
// which Qt reports as commitDataRequest. The request is taken as a signal is on POSIX: the windows
// close and the event loops end while Windows still waits for the answer; the process it ends
// afterwards has released the port. A request reports the number 0.
#include "app/terminationsignals.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace {

bool g_installed = false;

} // namespace

bool TerminationSignals::install()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (g_installed || !app)
        return false;
    g_installed = true;
    connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { end(0); });
    return true;
}

void TerminationSignals::uninstall() { g_installed = false; }
