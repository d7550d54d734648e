/*
 * Runs a simulated modem behind a pseudo-terminal: the constructor opens the pair, and a notifier
 * on the non-blocking master calls onReadable() from the event loop. That drains the input,
 * records it and writes the simulator's answers back through send(). A descriptor of -1 marks a
 * closed line, which send(), hangUp() and lineSpeed() check for.
 */
#include "ptymodem.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyModem::PtyModem(const QString &model, QObject *parent)
    : QObject(parent)
    , m_simulator(model)
{
    char name[128] = {};
    termios raw{};
    ::cfmakeraw(&raw);
    if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    m_slavePath = QFile::decodeName(name);
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PtyModem::onReadable);
}

PtyModem::~PtyModem() { hangUp(); }

void PtyModem::send(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (m_master >= 0 && done < bytes.size()) {
        // A write may take only part of the bytes: if 6 of 10 go out, done becomes 6 and the next
        // pass offers the last 4.
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
            break;
    }
}

void PtyModem::hangUp()
{
    // The notifier must go before the descriptor it watches is closed. Resetting the members lets
    // the destructor run this again after an explicit hang-up.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_master = m_slave = -1;
}

void PtyModem::onReadable()
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        const QByteArray bytes(buffer, n);
        m_received.append(bytes);
        send(m_simulator.feed(bytes));
    }
}

int PtyModem::lineSpeed() const
{
    termios tio{};
    if (m_slave < 0 || ::tcgetattr(m_slave, &tio) != 0)
        return 0;
    switch (::cfgetospeed(&tio)) {
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}
