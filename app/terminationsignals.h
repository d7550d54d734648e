#pragma once

#include <QObject>

class QTimer;

// Ends the program when the system asks it to (on POSIX: SIGTERM, SIGHUP, SIGINT; on Windows: the
// session ending) the way closing
// its windows does: every window and box closes, every event loop ends, and main() returns, so
// that the main window's destructor closes the serial port and releases it. The request is taken
// from the signal handler into the event loop; nothing else runs in the handler.
//
// One instance catches the signals, from its construction to its destruction, which puts back what
// was there before; a signal that the program was started ignoring (`nohup pendrak`) stays ignored.
// Create it right after the application object and before the windows, so that it outlives them.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the signals could not be caught, or another instance catches them.
    bool isActive() const { return m_active; }

signals:
    // A request to terminate arrived; the windows are closed and the event loops ended right after.
    void received(int signalNumber);

private:
    // The platform's part: starts and stops catching the signals; a caught one comes to end().
    bool install();
    void uninstall();

    void end(int signalNumber);

    bool m_active = false;
    bool m_ending = false;
    // Ends an event loop that starts after the request: the program's main loop, when the
    // request came while a box shown before it was open.
    QTimer *m_endLateLoop;
};
