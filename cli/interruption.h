#pragma once

#include <QObject>

// Takes the requests to end (Ctrl+C, the system's request to terminate, the terminal closing, and
// the reader of standard output going away) from their signal handler into the event loop, where
// the session ends after the line being written. While it lives a write to a closed pipe fails
// with an error instead of ending the process, so that the port is always closed first.
class Interruption : public QObject
{
    Q_OBJECT

public:
    explicit Interruption(QObject *parent = nullptr);
    ~Interruption() override;

    // The status a program ended by this request exits with (128 + the signal's number); 0 while
    // none came.
    int exitStatus() const { return m_exitStatus; }

    // Standard output cannot be written any more (its reader went away): the run ends as on the
    // signal a closed pipe would have sent, with its status. Called from the event loop.
    void requestFromOutputClosed();

signals:
    void requested();

private:
    // The platform's part: starts and stops catching the requests; a caught one comes to take().
    bool install();
    void uninstall();
    void take(int exitStatus);

    bool m_active = false;
    int m_exitStatus = 0;
};
