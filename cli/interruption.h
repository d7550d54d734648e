#pragma once

#include <QObject>

// Takes the requests to end (Ctrl+C, and the system's request to terminate) from their signal
// handler into the event loop, where the session ends after the line being written.
class Interruption : public QObject
{
    Q_OBJECT

public:
    explicit Interruption(QObject *parent = nullptr);
    ~Interruption() override;

    // The status a program ended by this request exits with (128 + the signal's number).
    int exitStatus() const { return m_exitStatus; }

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
