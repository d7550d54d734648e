/*
 * Plays the modem's side of a serial line over a pseudo-terminal whose descriptors and notifier
 * live in Line. When the program writes, the notifier's lambda reads the master until it is empty,
 * passes each chunk through arrived() and sends the answer back. This needs a running event loop
 * in the modem's thread. If openpty() fails, both descriptors stay -1 and isOpen() is false.
 */
#include "genpro/ptymodem.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

class PtyModem::Line
{
public:
    int master = -1;
    int slave = -1; // kept open so the line stays up until the program opens its side
    QString slavePath;
    std::unique_ptr<QSocketNotifier> notifier;

    void send(const QByteArray &bytes) const
    {
        qsizetype done = 0;
        while (master >= 0 && done < bytes.size()) {
            const ssize_t n = ::write(master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0)
                done += n;
            else if (n < 0 && errno != EINTR && errno != EAGAIN)
                break;
        }
    }
};

PtyModem::PtyModem(const QString &model, QObject *parent)
    : QObject(parent)
    , m_line(std::make_unique<Line>())
    , m_simulator(model)
{
    char name[128] = {};
    termios raw{};
    ::cfmakeraw(&raw);
    Line &line = *m_line;
    if (::openpty(&line.master, &line.slave, name, &raw, nullptr) != 0) {
        line.master = line.slave = -1;
        return;
    }
    ::fcntl(line.master, F_SETFL, ::fcntl(line.master, F_GETFL) | O_NONBLOCK);
    ::fcntl(line.master, F_SETFD, FD_CLOEXEC);
    ::fcntl(line.slave, F_SETFD, FD_CLOEXEC);
    line.slavePath = QFile::decodeName(name);
    // Created without a parent, so the unique_ptr is the sole owner and hangUp() decides when it
    // dies.
    line.notifier = std::make_unique<QSocketNotifier>(line.master, QSocketNotifier::Read);
    connect(line.notifier.get(), &QSocketNotifier::activated, this, [this] {
        char buffer[4096];
        for (;;) {
            // The master is non-blocking, so once the input is used up this returns -1 instead of
            // waiting, and the loop ends.
            const ssize_t n = ::read(m_line->master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            m_line->send(arrived(QByteArray(buffer, n)));
        }
    });
}

PtyModem::~PtyModem() { hangUp(); }

bool PtyModem::isOpen() const { return m_line->master >= 0; }

QString PtyModem::slavePath() const { return m_line->slavePath; }

void PtyModem::hangUp()
{
    Line &line = *m_line;
    // Stop watching the master before closing it, or the notifier would be left on a dead
    // descriptor number.
    line.notifier.reset();
    if (line.slave >= 0)
        ::close(line.slave);
    if (line.master >= 0)
        ::close(line.master);
    line.master = line.slave = -1;
}

int PtyModem::lineSpeed() const
{
    termios tio{};
    // Both ends of a pseudo-terminal share one set of terminal settings, so the slave kept open
    // here shows the speed the program set through its own descriptor.
    if (m_line->slave < 0 || ::tcgetattr(m_line->slave, &tio) != 0)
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
