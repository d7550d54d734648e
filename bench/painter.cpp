// bench-painter PORT: the floor of the live figures. A window that reads PORT as Pendrak does
// (every 100 ms, what waits, in one read), keeps the last 10 000 lines and paints only the rows
// that fit, itself, with no text document, no layout and no scroll bar: the least a window that
// shows a talking line costs. Window and display have the size and place of Pendrak's.
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kPollMs = 100;
constexpr std::size_t kMaxLines = 10000;
constexpr std::size_t kReadChunk = 64 * 1024;

int openLine(const char *path)
{
    const int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    termios settings{};
    ::tcgetattr(fd, &settings);
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    ::cfsetspeed(&settings, B115200);
    ::tcsetattr(fd, TCSANOW, &settings);
    return fd;
}

class Painter : public QWidget
{
public:
    Painter(int fd, QWidget *parent)
        : QWidget(parent)
        , m_fd(fd)
        , m_font(QFontDatabase::systemFont(QFontDatabase::FixedFont))
        , m_received(kReadChunk, '\0')
    {
        setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted below
        m_lines.emplace_back();
        m_poll.setTimerType(Qt::PreciseTimer);
        connect(&m_poll, &QTimer::timeout, this, &Painter::poll);
        m_poll.start(kPollMs);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setFont(m_font);
        const QFontMetrics metrics(m_font);
        const int rowHeight = metrics.lineSpacing();
        const std::size_t rows = std::size_t(qMax(1, height() / rowHeight));
        const std::size_t first = m_lines.size() > rows ? m_lines.size() - rows : 0;
        int y = metrics.ascent();
        for (std::size_t i = first; i < m_lines.size(); ++i, y += rowHeight)
            painter.drawText(4, y, QString::fromLatin1(m_lines[i]));
    }

private:
    void poll()
    {
        int waiting = 0;
        if (::ioctl(m_fd, FIONREAD, &waiting) != 0 || waiting <= 0)
            return;
        const ssize_t n = ::read(m_fd, m_received.data(), m_received.size());
        if (n <= 0)
            return;
        for (ssize_t i = 0; i < n; ++i) {
            const char c = m_received[std::size_t(i)];
            if (c == '\n') {
                m_lines.emplace_back();
                if (m_lines.size() > kMaxLines)
                    m_lines.pop_front();
            } else if (c != '\r') {
                m_lines.back().push_back(c);
            }
        }
        update();
    }

    int m_fd;
    QFont m_font;
    QTimer m_poll;
    QByteArray m_received;
    std::deque<QByteArray> m_lines;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const int fd = openLine(argv[1]);
    if (fd < 0)
        return 1;
    QWidget window;
    window.setWindowTitle(QStringLiteral("painter"));
    window.resize(546, 419);
    auto *display = new Painter(fd, &window);
    display->setGeometry(288, 216, 233, 177);
    window.show();
    return app.exec();
}
