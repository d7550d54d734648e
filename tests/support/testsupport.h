#pragma once

#include "support/testenvironment.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/fsuid.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

constexpr uid_t kNobody = 65534;

// As root, file permissions are checked for the user nobody while this lives (the file system
// user id drops root's right to override them); for anyone else it changes nothing.
class AsOrdinaryUser
{
public:
    explicit AsOrdinaryUser(bool root)
        : m_root(root)
    {
        if (m_root) {
            ::setfsgid(kNobody);
            ::setfsuid(kNobody);
        }
    }
    ~AsOrdinaryUser()
    {
        if (m_root) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }

private:
    bool m_root;
};

// Whether the device is in exclusive mode, asked on a descriptor of its own: root opens it
// anyway, anyone else is refused while it is.
inline bool isExclusive(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY;
    int flag = 0;
    const bool asked = ::ioctl(fd, TIOCGEXCL, &flag) == 0;
    ::close(fd);
    return asked && flag != 0;
}

// A pseudo-terminal whose master side the test holds, playing the modem; the program under test
// opens slavePath() as its serial port.
class PtyPair
{
public:
    PtyPair()
    {
        char name[128] = {};
        termios raw{};
        ::cfmakeraw(&raw);
        if (::openpty(&m_master, &m_slave, name, &raw, nullptr) == 0) {
            ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
            m_path = QFile::decodeName(name);
        }
    }
    ~PtyPair() { hangUp(); }
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool isOpen() const { return m_master >= 0; }
    QString slavePath() const { return m_path; }
    std::string path() const { return m_path.toStdString(); }
    int master() const { return m_master; }
    int slave() const { return m_slave; }

    void write(const QByteArray &bytes) const
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0)
                done += n;
        }
    }

    // Reads until `count` bytes arrived or the deadline passed.
    QByteArray read(qsizetype count, int timeoutMs = 2000) const
    {
        QByteArray out;
        QDeadlineTimer deadline(timeoutMs);
        char buffer[512];
        while (out.size() < count && !deadline.hasExpired()) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0) {
                out.append(buffer, n);
                continue;
            }
            pollfd pfd{m_master, POLLIN, 0};
            ::poll(&pfd, 1, int(qMax<qint64>(1, deadline.remainingTime())));
        }
        return out;
    }

    // The cable is pulled.
    void hangUp()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
        m_master = m_slave = -1;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};
