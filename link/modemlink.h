#pragma once

#include "i18n/phrase.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

class QSocketNotifier;
class QTimer;

// The line to the modem: the one place where the window and pendrak-cli meet the serial port. It
// opens the port with a modem type's line settings, sends a command as Windows-1252 bytes and a
// carriage return, polls for what the modem sent and reads it, and tells a lost line.
class ModemLink : public QObject
{
    Q_OBJECT

public:
    enum class OpenResult {
        Opened,
        Failed,      // the port could not be opened; failureReason() says why
        LineRefused, // the device refused a line setting; the port was closed again, failureReason() says so
    };

    struct Poll {
        std::uint32_t eventMask = 0; // bit 0: characters received (RxChar)
        std::int32_t waiting = 0;    // bytes that can be read now
        bool lost = false;           // the line is gone; close it
    };
    static constexpr std::uint32_t RxChar = 1;

    explicit ModemLink(QObject *parent = nullptr);
    ~ModemLink() override;

    // The ports that can be opened now, in the order to list them, and the serial devices left out
    // with the reason each cannot be used.
    struct PortScan {
        QStringList usable;
        I18n::Phrases unusable; // "port: reason"
    };
    static PortScan scanPorts();
    // What a port is, for its tooltip: adapter, serial number, driver, stable name; one a line.
    static I18n::Phrases describe(const QString &port);

    // Opens `port` at `bitsPerSecond`, no parity, 8 data bits, one stop bit, then clears the break,
    // sets DTR and clears RTS. Whatever fails, failureReason() says it in words for the user.
    OpenResult open(const QString &port, int bitsPerSecond);
    // Closes the port and ends a poll's wait or a watch; also from a slot of their signals.
    void close();
    I18n::Phrase failureReason() const { return m_failureReason; }

    // Sends `command` and a carriage return; an empty command sends nothing at all. False if not
    // every byte could be handed to the port.
    bool send(const QString &command);
    // Sends `bytes`, already encoded, and a carriage return.
    bool sendLine(const QByteArray &bytes);

    // Reports what is waiting now. When nothing is, the poll goes on waiting for bytes in the event
    // loop instead of blocking it: bytes or a lost line that come within the poll wait are told by
    // lateReport(); later ones by the next poll. Without a descriptor to watch, it blocks.
    Poll poll();
    // Reads up to `count` waiting bytes; stops at the first that cannot be read.
    QByteArray read(std::int32_t count);

    // Everything that waits, read until nothing does: a batch read may take more than a poll
    // counted, and what stays in the serial module's buffer would wake no one.
    struct Taken {
        QByteArray bytes;
        bool lost = false; // the line is gone; close it
    };
    Taken takeWaiting();

    // While watching, arrived() tells each time bytes or a lost line may be waiting, until the
    // watch stops or the port closes: from the port's descriptor in the event loop, or every
    // SerialPort::DefaultPollWaitMs where there is none. For a caller that reads as things come
    // instead of on a clock.
    void setWatching(bool on);

    // How long a poll may wait for bytes; tests that drive the clock themselves set 0.
    void setPollWait(int milliseconds) { m_pollWait = milliseconds; }

signals:
    // A poll's wait found bytes or a lost line after poll() had returned.
    void lateReport(const ModemLink::Poll &poll);
    // While watching: something may be waiting; takeWaiting() says what.
    void arrived();

private:
    Poll pollNow() const;
    void waitEnded();

    I18n::Phrase m_failureReason;
    int m_pollWait;
    QSocketNotifier *m_arrival = nullptr; // watches the open port while a poll waits, or while watching
    QTimer *m_watchClock;                 // watches where the port has no descriptor
    bool m_watching = false;
    bool m_quiet = false; // the last look found nothing, and the armed descriptor has not woken since
    QElapsedTimer m_sincePoll;
};
