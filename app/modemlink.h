#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

// The line to the modem: the one place where the window meets the serial port. It opens the port
// with a modem type's line settings, sends a command as Windows-1252 bytes and a carriage return,
// polls for what the modem sent and reads it.
class ModemLink : public QObject
{
    Q_OBJECT

public:
    enum class OpenResult {
        Opened,
        Failed,      // the port could not be opened; failureReason() says why
        LineRefused, // the device refused a line setting; the port was closed again
    };

    struct Poll {
        std::uint32_t eventMask = 0; // bit 0: characters received (RxChar)
        std::int32_t waiting = 0;    // bytes that can be read now
        bool lost = false;           // the line is gone; close it
    };
    static constexpr std::uint32_t RxChar = 1;

    explicit ModemLink(QObject *parent = nullptr);
    ~ModemLink() override;

    // The ports that can be opened now, in the order to list them.
    static QStringList availablePorts();
    // What a port is, for its tooltip: adapter, serial number, driver, stable name.
    static QString describe(const QString &port);

    // Opens `port` at `bitsPerSecond`, no parity, 8 data bits, one stop bit, then clears the break,
    // sets DTR and clears RTS.
    OpenResult open(const QString &port, int bitsPerSecond);
    void close();
    QString failureReason() const { return m_failureReason; }

    // Sends `command` and a carriage return; an empty command sends nothing at all. False if not
    // every byte could be handed to the port.
    bool send(const QString &command);

    // Waits at most the poll wait for received bytes and reports what is waiting.
    Poll poll();
    // Reads up to `count` waiting bytes; stops at the first that cannot be read.
    QByteArray read(std::int32_t count);

    // How long a poll may wait for bytes; tests that drive the clock themselves set 0.
    void setPollWait(int milliseconds) { m_pollWait = milliseconds; }

private:
    QString m_failureReason;
    int m_pollWait;
};
