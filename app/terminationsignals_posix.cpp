// POSIX side of TerminationSignals: the handler writes the signal's number into a pipe, whose
// other end the event loop watches.
#include "app/terminationsignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

std::atomic<int> g_writeEnd{-1};
int g_readEnd = -1;
QSocketNotifier *g_notifier = nullptr;
struct sigaction g_previous[std::size(kSignals)];
bool g_caught[std::size(kSignals)] = {};

void onSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a request, which is all that counts.
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd.load(std::memory_order_relaxed), &number, 1);
    errno = savedErrno;
}

bool setUpPipe()
{
    int ends[2];
    if (::pipe(ends) != 0)
        return false;
    for (const int fd : ends) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    g_readEnd = ends[0];
    g_writeEnd.store(ends[1]);
    return true;
}

} // namespace

bool TerminationSignals::install()
{
    if (g_writeEnd.load() >= 0 || !setUpPipe())
        return false;
    g_notifier = new QSocketNotifier(g_readEnd, QSocketNotifier::Read, this);
    connect(g_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char numbers[16];
        ssize_t n;
        while ((n = ::read(g_readEnd, numbers, sizeof numbers)) > 0 || (n < 0 && errno == EINTR)) {
            for (ssize_t i = 0; i < n; ++i)
                end(numbers[i]);
        }
    });

    struct sigaction action = {};
    action.sa_handler = onSignal;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        // A signal ignored from the start stays ignored: `nohup pendrak` keeps running after a hang-up.
        g_caught[i] = ::sigaction(kSignals[i], nullptr, &g_previous[i]) == 0 && g_previous[i].sa_handler != SIG_IGN
                      && ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
    return true;
}

void TerminationSignals::uninstall()
{
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (g_caught[i])
            ::sigaction(kSignals[i], &g_previous[i], nullptr);
        g_caught[i] = false;
    }
    delete g_notifier;
    g_notifier = nullptr;
    ::close(g_writeEnd.exchange(-1));
    ::close(g_readEnd);
    g_readEnd = -1;
}
