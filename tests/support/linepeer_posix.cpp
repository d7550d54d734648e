/*
 * Plays the far end of a serial line on a pseudo-terminal: bytes written to the master reach the
 * program through the slave, and what the program writes is read back from the master. The slave
 * descriptor held here also gives access to the terminal settings the program left. One delayed
 * send can be pending, on a thread that shares the Line with the peer, so a new delayed send, a
 * hang-up and the destructor first end that thread through endLater().
 */
#include "support/linepeer.h"

#include "support/testsupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <condition_variable>
#include <mutex>
#include <thread>

// A pseudo-terminal whose master the peer holds; the program opens its slave. A later send waits
// on a condition, so that the peer's end cancels it.
struct LinePeer::Line {
    std::unique_ptr<PtyPair> pty = std::make_unique<PtyPair>();
    std::unique_ptr<PtyPair> other;
    std::thread later;
    std::mutex mutex;
    std::condition_variable ended;
    bool ending = false;

    void endLater()
    {
        if (!later.joinable())
            return;
        {
            // Set under the mutex, so that the change cannot fall between the thread's check of
            // the flag and its going to sleep; the wake-up would be lost and join() would last the
            // whole delay.
            const std::lock_guard lock(mutex);
            ending = true;
        }
        ended.notify_all();
        later.join();
        // Cleared only after the join, so that the next delayed send does not start out cancelled.
        ending = false;
    }
};

LinePeer::LinePeer()
    : m_line(std::make_unique<Line>())
{ }

LinePeer::~LinePeer() { m_line->endLater(); }

bool LinePeer::isOpen() const { return m_line->pty->isOpen(); }

std::string LinePeer::portName() const { return m_line->pty->path(); }

std::string LinePeer::portNameAsAlsoWritten() const { return portName(); } // paths are case-sensitive

std::string LinePeer::otherPortName()
{
    if (!m_line->other)
        m_line->other = std::make_unique<PtyPair>();
    return m_line->other->path();
}

void LinePeer::send(const QByteArray &bytes) { m_line->pty->write(bytes); }

void LinePeer::sendLater(int delayMs, const QByteArray &bytes)
{
    // Assigning to a std::thread that is still joinable ends the process, so the earlier one is
    // joined even if its bytes are long sent.
    m_line->endLater();
    m_line->later = std::thread([line = m_line.get(), delayMs, bytes] {
        std::unique_lock lock(line->mutex);
        // False means the delay ran out with no cancel, and the bytes go out; true drops them.
        if (!line->ended.wait_for(lock, std::chrono::milliseconds(delayMs), [line] { return line->ending; }))
            line->pty->write(bytes);
    });
}

QByteArray LinePeer::take(qsizetype count) { return m_line->pty->read(count, 5000); }

QByteArray LinePeer::lineSettings() const
{
    termios tio{};
    if (::tcgetattr(m_line->pty->slave(), &tio) != 0)
        return "tcgetattr failed";
    static constexpr std::pair<speed_t, int> kRates[] = {
        {B110, 110},       {B300, 300},       {B600, 600},       {B1200, 1200},     {B2400, 2400},
        {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},   {B57600, 57600},
        {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
    };
    int rate = 0;
    for (const auto &[speed, bitsPerSecond] : kRates) {
        if (speed == ::cfgetispeed(&tio))
            rate = bitsPerSecond;
    }
    static constexpr std::pair<tcflag_t, int> kSizes[] = {{CS5, 5}, {CS6, 6}, {CS7, 7}, {CS8, 8}};
    int bits = 0;
    for (const auto &[size, count] : kSizes) {
        // Compared under the whole mask, since the sizes are values of one field and not separate
        // flags.
        if ((tio.c_cflag & CSIZE) == size)
            bits = count;
    }
    const bool odd = tio.c_cflag & PARODD;
    // CMSPAR makes the parity bit constant and PARODD picks which: PARENB with both gives M, with
    // PARODD alone O.
    const char parity = !(tio.c_cflag & PARENB) ? 'N' : (tio.c_cflag & CMSPAR) ? (odd ? 'M' : 'S') : (odd ? 'O' : 'E');
    return QByteArray::number(rate) + ' ' + QByteArray::number(bits) + ' ' + parity + ' '
           + ((tio.c_cflag & CSTOPB) ? '2' : '1');
}

void LinePeer::hangUp()
{
    m_line->endLater();
    m_line->pty->hangUp();
}

bool LinePeer::newLineAfterHangUp() const { return false; } // a pseudo-terminal's name goes with it

int LinePeer::lateness() { return 500; }

std::optional<bool> LinePeer::takesOneAndAHalfStopBits() { return false; } // termios has none

// The pseudo-terminal's driver drops the parity bit, and tcsetattr refuses some parities for that.
bool LinePeer::takesParity() { return false; }

bool LinePeer::systemListHoldsTheLine() { return false; }

std::vector<LinePeer::NoPort> LinePeer::namesOfNoPort()
{
    // A folder and a plain file, made once for the suite's run.
    static const QTemporaryDir folder;
    static const std::string file = [] {
        QFile plain(folder.filePath(QStringLiteral("modem")));
        plain.open(QIODevice::WriteOnly);
        return plain.fileName().toStdString();
    }();
    using Problem = SerialPort::PortProblem::Kind;
    return {
        {"a path of no device", "/dev/pendrak-no-such-port", Problem::Missing},
        {"a folder", folder.path().toStdString(), Problem::Folder},
        {"a file", file, Problem::NotSerialPort},
    };
}
