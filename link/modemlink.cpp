#include "link/modemlink.h"

#include "i18n/cp1252.h"
#include "i18n/porttexts.h"
#include "modem/modemtypes.h"
#include "serial/serialport.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

ModemLink::ModemLink(QObject *parent)
    : QObject(parent)
    , m_pollWait(SerialPort::DefaultPollWaitMs)
    , m_watchClock(new QTimer(this))
{
    m_watchClock->setInterval(SerialPort::DefaultPollWaitMs);
    connect(m_watchClock, &QTimer::timeout, this, &ModemLink::arrived);
}

ModemLink::~ModemLink() { close(); }

ModemLink::PortScan ModemLink::scanPorts()
{
    const SerialPort::PortScan found = SerialPort::scanPorts();
    PortScan scan;
    for (const std::string &port : found.usable)
        scan.usable << QFile::decodeName(QByteArray::fromStdString(port));
    for (const SerialPort::UnusablePort &port : found.unusable)
        scan.unusable.push_back(I18n::portProblemPhrase(port.port, port.problem));
    return scan;
}

I18n::Phrases ModemLink::describe(const QString &port)
{
    return I18n::portFactPhrases(SerialPort::describePort(QFile::encodeName(port).toStdString()));
}

ModemLink::OpenResult ModemLink::open(const QString &port, int bitsPerSecond)
{
    m_failureReason = {};
    const std::string name = QFile::encodeName(port).toStdString();
    if (SerialPort::openPort(name).empty()) {
        m_failureReason = I18n::portProblemPhrase(name, SerialPort::lastOpenProblem());
        return OpenResult::Failed;
    }
    const bool lineSet = SerialPort::setBaudRate(bitsPerSecond) && SerialPort::setParity(Modem::NoParity)
                         && SerialPort::setByteSize(Modem::DataBits) && SerialPort::setStopBits(Modem::OneStopBit);
    if (!lineSet) {
        SerialPort::closePort();
        // A device that takes no line settings is no serial port the modem can be on.
        m_failureReason = I18n::portProblemPhrase(name, {SerialPort::PortProblem::Kind::NotSerialPort, {}, 0});
        return OpenResult::LineRefused;
    }
    SerialPort::clearBreak();
    SerialPort::setDtr();
    SerialPort::clearRts();
    if (const int descriptor = SerialPort::receiveDescriptor(); descriptor >= 0) {
        m_arrival = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
        m_arrival->setEnabled(false);
        connect(m_arrival, &QSocketNotifier::activated, this, &ModemLink::waitEnded);
    }
    return OpenResult::Opened;
}

void ModemLink::close()
{
    m_watching = false;
    m_quiet = false;
    m_watchClock->stop();
    if (m_arrival) {
        m_arrival->setEnabled(false); // before its descriptor goes; close may come from its own signal
        m_arrival->deleteLater();
        m_arrival = nullptr;
    }
    SerialPort::closePort();
}

bool ModemLink::send(const QString &command)
{
    if (command.isEmpty())
        return true;
    return sendLine(Cp1252::encode(command));
}

bool ModemLink::sendLine(const QByteArray &bytes)
{
    for (const char byte : bytes) {
        if (!SerialPort::writeByte(std::uint8_t(byte)))
            return false; // the next poll finds the line lost
    }
    return SerialPort::writeByte('\r');
}

namespace {

ModemLink::Poll toPoll(const SerialPort::PollResult &result) { return {result.eventMask, result.waiting, result.lost}; }

bool worthTelling(const ModemLink::Poll &poll) { return (poll.eventMask & ModemLink::RxChar) || poll.lost; }

} // namespace

// The one look at the line without waiting: what waits, and whether the line is gone.
ModemLink::Poll ModemLink::pollNow() const { return toPoll(SerialPort::pollReceive(0)); }

ModemLink::Poll ModemLink::poll()
{
    if (!m_arrival)
        return toPoll(SerialPort::pollReceive(m_pollWait));
    m_sincePoll.start();
    // Still armed since a look that found nothing: the event loop's own wait, which reports bytes
    // and a hang-up alike, saw neither, so there is nothing to ask the port. (Qt hands out a
    // descriptor's readiness before the timers due in the same turn of the loop, so a poll on a
    // timer does not miss what the wait saw.)
    if (m_quiet && m_arrival->isEnabled())
        return {};
    // Waiting here would block the window and wake it a second time every poll.
    const Poll now = pollNow();
    m_quiet = !worthTelling(now) && m_pollWait > 0;
    // Armed only while the line is quiet: bytes streaming in would wake the loop at each arrival,
    // and the next poll reads them anyway.
    m_arrival->setEnabled(m_quiet || m_watching);
    return now;
}

void ModemLink::waitEnded()
{
    m_quiet = false;
    if (m_watching) {
        emit arrived();
        return;
    }
    m_arrival->setEnabled(false);
    if (m_sincePoll.elapsed() > m_pollWait)
        return; // the wait was over: the next poll reports it
    if (const Poll late = pollNow(); worthTelling(late))
        emit lateReport(late);
}

QByteArray ModemLink::read(std::int32_t count)
{
    m_quiet = false; // a read may take bytes the descriptor then no longer shows
    QByteArray received;
    received.reserve(count);
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t byte = 0;
        if (!SerialPort::readByte(byte))
            break; // a failed read shows nothing
        received.append(char(byte));
    }
    return received;
}

ModemLink::Taken ModemLink::takeWaiting()
{
    Taken taken;
    for (;;) {
        const Poll now = pollNow();
        if (now.lost) {
            taken.lost = true;
            break;
        }
        if (now.waiting <= 0)
            break;
        const QByteArray batch = read(now.waiting);
        if (batch.isEmpty())
            break; // a read that fails: the next look finds why
        taken.bytes += batch;
    }
    return taken;
}

void ModemLink::setWatching(bool on)
{
    m_watching = on && SerialPort::isOpen();
    if (m_arrival)
        m_arrival->setEnabled(m_watching);
    else if (m_watching)
        m_watchClock->start();
    else
        m_watchClock->stop();
}
