#pragma once

#include "genpro/genprosimulator.h"

#include <QObject>
#include <QString>

#include <memory>

// A simulated modem on the other side of a serial line: the program under test opens slavePath()
// as its serial port; everything it writes goes through the simulator, whose answers come back on
// the line. On Linux the line is a pseudo-terminal of this process. Under Wine it is COM5, whose
// Linux side tests/tools/winepty.py plays: this object asks it over COM6 for what arrived and has the
// answers sent back, so the same tests run on both.
class PtyModem : public QObject
{
    Q_OBJECT

public:
    explicit PtyModem(const QString &model = QStringLiteral("GenPro25e"), QObject *parent = nullptr);
    ~PtyModem() override;

    bool isOpen() const;
    QString slavePath() const;
    GenProSimulator &simulator() { return m_simulator; }
    // Every byte received from the program, in order.
    const QByteArray &received() const { return m_received; }
    void clearReceived() { m_received.clear(); }

    // The line speed the program set on its side, in bit/s (0 if unknown).
    int lineSpeed() const;

    // The cable is pulled: the line hangs up.
    void hangUp();

private:
    // Bytes from the program: kept, and what the simulator answers.
    QByteArray arrived(const QByteArray &bytes)
    {
        m_received.append(bytes);
        return m_simulator.feed(bytes);
    }

    class Line; // the platform's side of the line
    std::unique_ptr<Line> m_line;
    GenProSimulator m_simulator;
    QByteArray m_received;
};
