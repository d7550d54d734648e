#pragma once

#include "genprosimulator.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class ControlLine;

// The simulated modem of the window tests built for Windows and run through Wine. The program
// under test opens COM5, which Wine maps to a pseudo-terminal on the Linux side; tests/winepty.py
// plays that terminal and keeps what arrives. This object asks it over COM6, the control line,
// every few milliseconds for the bytes that arrived, feeds them to the same simulator the Linux
// tests use, in this process, and has its answers sent back on COM5. The interface is that of
// the Linux PtyModem, so the window tests run unchanged.
class PtyModem : public QObject
{
    Q_OBJECT

public:
    explicit PtyModem(const QString &model = QStringLiteral("GenPro25e"), QObject *parent = nullptr);
    ~PtyModem() override;

    bool isOpen() const { return m_open; }
    // The port the program opens.
    QString slavePath() const { return QStringLiteral("COM5"); }
    GenProSimulator &simulator() { return m_simulator; }
    // Every byte received from the program, in order.
    const QByteArray &received() const { return m_received; }
    void clearReceived() { m_received.clear(); }

    // The line speed the program set on its side, in bit/s (0 if unknown).
    int lineSpeed() const;

    // The cable is pulled: the line hangs up.
    void hangUp();

private:
    void poll();

    std::unique_ptr<ControlLine> m_control;
    bool m_open = false;
    QTimer m_pollTimer;
    GenProSimulator m_simulator;
    QByteArray m_received;
};
