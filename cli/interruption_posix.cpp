#include "interruption.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
struct sigaction g_before[2];
constexpr int kSignals[2] = {SIGINT, SIGTERM};

void onSignal(int signalNumber)
{
    const int saved = errno;
    const char byte = char(signalNumber);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

Interruption::Interruption(QObject *parent)
    : QObject(parent)
{
    m_active = install();
}

Interruption::~Interruption()
{
    if (m_active)
        uninstall();
}

bool Interruption::install()
{
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        while (::read(g_pipe[0], &byte, 1) == 1)
            take(128 + byte);
    });
    for (int i = 0; i < 2; ++i) {
        struct sigaction action {
        };
        action.sa_handler = onSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(kSignals[i], &action, &g_before[i]);
    }
    return true;
}

void Interruption::uninstall()
{
    for (int i = 0; i < 2; ++i)
        ::sigaction(kSignals[i], &g_before[i], nullptr);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void Interruption::take(int exitStatus)
{
    if (m_exitStatus == 0)
        m_exitStatus = exitStatus;
    emit requested();
}
