#pragma once

#include "genprosimulator.h"

#include <QObject>
#include <QString>

class QSocketNotifier;

// A simulated modem on a pseudo-terminal: the program under test opens slavePath() as its serial
// port; everything it writes goes through the simulator, whose answers come back on the line.
class PtyModem : public QObject
{
    Q_OBJECT

public:
    explicit PtyModem(const QString &model = QStringLiteral("GenPro25e"), QObject *parent = nullptr);
    ~PtyModem() override;

    bool isOpen() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    GenProSimulator &simulator() { return m_simulator; }
    // Every byte received from the program, in order.
    const QByteArray &received() const { return m_received; }
    void clearReceived() { m_received.clear(); }

    // The line speed the program set on its side, in bit/s (0 if unknown).
    int lineSpeed() const;

    // The cable is pulled: the line hangs up.
    void hangUp();

private:
    void onReadable();
    void send(const QByteArray &bytes);

    int m_master = -1;
    int m_slave = -1; // kept open so the line stays up until the program opens its side
    QString m_slavePath;
    QSocketNotifier *m_notifier = nullptr;
    GenProSimulator m_simulator;
    QByteArray m_received;
};
