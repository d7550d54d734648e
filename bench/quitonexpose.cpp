// Loaded with LD_PRELOAD into a Qt program, ends it as soon as its first window has been shown and
// painted, without tearing anything down: a profile of the start-up (valgrind --tool=callgrind)
// then holds what it takes to show the window and nothing after. Any Qt Widgets program: Pendrak,
// the floor windows.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

class QuitOnExpose : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window paints while the expose event is delivered; the program ends right after that.
        if (event->type() == QEvent::Expose && watched->isWindowType() && static_cast<QWindow *>(watched)->isExposed()
            && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, [] {
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

void install() { QCoreApplication::instance()->installEventFilter(new QuitOnExpose(QCoreApplication::instance())); }

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
