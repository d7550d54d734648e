// bench-feeder: plays a modem that talks, on a pseudo-terminal, for the benchmarks.
//   bench-feeder rate SECONDS   lines of 60 printable characters and CR LF at 115200 bit/s
//   bench-feeder flood BYTES    as fast as the line takes them, for at most four minutes; prints
//                               "done TAKEN" with the bytes the other side took
//   bench-feeder idle SECONDS   nothing at all
//   bench-feeder marks COUNT    COUNT short lines at random moments 150-450 ms apart, printing the
//                               monotonic time (ns) at which each was written
// Prints the device path, waits until the program under test has opened it and then for a line on
// standard input (or its end), so that the caller measures from the first byte; then talks. Prints
// "done" when it has written everything and exits when the other side closes or after the run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <random>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Writes everything unless the other side stops taking bytes for ten seconds; returns how much
// was written.
std::size_t writeAll(int fd, const char *data, std::size_t size)
{
    const std::size_t total = size;
    auto lastProgress = std::chrono::steady_clock::now();
    while (size > 0 && std::chrono::steady_clock::now() - lastProgress < std::chrono::seconds(10)) {
        const ssize_t n = ::write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= std::size_t(n);
            lastProgress = std::chrono::steady_clock::now();
        } else {
            pollfd pfd{fd, POLLOUT, 0};
            ::poll(&pfd, 1, 100);
        }
    }
    return total - size;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    const std::string mode = argv[1];
    const long amount = std::atol(argv[2]);
    int master = -1, slave = -1;
    char name[128] = {};
    termios raw{};
    ::cfmakeraw(&raw);
    if (::openpty(&master, &slave, name, &raw, nullptr) != 0)
        return 1;
    std::printf("%s\n", name);
    std::fflush(stdout);
    // The other side is open once a program has set its line (raw mode clears ECHO, CLOCAL is set).
    for (int i = 0; i < 6000; ++i) {
        termios now{};
        ::tcgetattr(slave, &now);
        if (now.c_cflag & CLOCAL)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) { }
    std::string line(60, 'x');
    for (int i = 0; i < 60; ++i)
        line[std::size_t(i)] = char('A' + i % 26);
    line += "\r\n";
    if (mode == "idle") {
        std::this_thread::sleep_for(std::chrono::seconds(amount));
    } else if (mode == "marks") {
        // Random moments, so that the marks fall on every phase of the reader's poll period.
        std::mt19937 random(12345);
        std::uniform_int_distribution<int> pause(150, 450);
        for (long i = 0; i < amount; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
            const std::string mark = "mark " + std::to_string(i) + "\r\n";
            const auto at = std::chrono::steady_clock::now().time_since_epoch();
            writeAll(master, mark.data(), mark.size());
            std::printf("%lld\n",
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(at).count()));
            std::fflush(stdout);
        }
    } else if (mode == "rate") {
        // 115200 bit/s, 10 bits a byte: 11520 bytes a second, written every 10 ms.
        const auto start = std::chrono::steady_clock::now();
        double owed = 0;
        std::size_t at = 0;
        for (auto tick = start; tick - start < std::chrono::seconds(amount); tick += std::chrono::milliseconds(10)) {
            owed += 115.2;
            std::string chunk;
            while (owed >= 1) {
                chunk += line[at];
                at = (at + 1) % line.size();
                owed -= 1;
            }
            writeAll(master, chunk.data(), chunk.size());
            std::this_thread::sleep_until(tick + std::chrono::milliseconds(10));
        }
    } else {
        std::string block;
        while (block.size() < 64 * 1024)
            block += line;
        long left = amount;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(4);
        while (left > 0 && std::chrono::steady_clock::now() < giveUp) {
            const std::size_t n = std::size_t(std::min<long>(left, long(block.size())));
            left -= long(writeAll(master, block.data(), n));
        }
        // Done once the other side has taken everything (given up after a minute).
        int waiting = 1;
        for (int i = 0; waiting > 0 && i < 12000; ++i) {
            ::ioctl(slave, FIONREAD, &waiting);
            if (waiting > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::printf("done %ld\n", amount - left - long(waiting));
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        return 0;
    }
    std::printf("done\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return 0;
}
