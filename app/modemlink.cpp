/*
 * Passes calls between Qt's strings and byte arrays and the byte-level SerialPort functions. The
 * open port is SerialPort's state; an object here keeps just the poll wait and the reason of the
 * last failed open. Sending, polling and reading follow a successful open(), and read() takes its
 * count from what poll() reported as waiting.
 */
#include "modemlink.h"

#include "cp1252.h"
#include "modemtypes.h"
#include "serialport.h"

#include <QFile>

ModemLink::ModemLink(QObject *parent)
    : QObject(parent)
    , m_pollWait(SerialPort::DefaultPollWaitMs)
{ }

ModemLink::~ModemLink() { close(); }

QStringList ModemLink::availablePorts()
{
    QStringList ports;
    // Port names are device paths, so listing decodes them and open() encodes them by the file
    // name rules.
    for (const std::string &port : SerialPort::ListPorts())
        ports << QFile::decodeName(QByteArray::fromStdString(port));
    return ports;
}

QString ModemLink::describe(const QString &port)
{
    return QString::fromStdString(SerialPort::DescribePort(QFile::encodeName(port).toStdString()));
}

ModemLink::OpenResult ModemLink::open(const QString &port, int bitsPerSecond)
{
    m_failureReason.clear();
    if (SerialPort::OpenPort(QFile::encodeName(port).toStdString()).empty()) {
        m_failureReason = QString::fromStdString(SerialPort::LastOpenError());
        return OpenResult::Failed;
    }
    // The chain stops at the first refused setting. The port is then closed, and failureReason()
    // stays empty, unlike after Failed.
    const bool lineSet = SerialPort::SetBaudRate(bitsPerSecond) && SerialPort::SetParity(Modem::NoParity)
                         && SerialPort::SetByteSize(Modem::DataBits) && SerialPort::SetStopBits(Modem::OneStopBit);
    if (!lineSet) {
        SerialPort::ClosePort();
        return OpenResult::LineRefused;
    }
    SerialPort::ClearBreak();
    SerialPort::SetDtr();
    SerialPort::ClearRts();
    return OpenResult::Opened;
}

void ModemLink::close() { SerialPort::ClosePort(); }

bool ModemLink::send(const QString &command)
{
    // Without this return an empty command would still send a lone carriage return.
    if (command.isEmpty())
        return true;
    // "AT" goes out as 0x41, 0x54, then 0x0D; a failure midway leaves the earlier bytes sent.
    for (const char byte : Cp1252::encode(command)) {
        if (!SerialPort::WriteByte(std::uint8_t(byte)))
            return false; // the next poll finds the line lost
    }
    return SerialPort::WriteByte('\r');
}

ModemLink::Poll ModemLink::poll()
{
    const SerialPort::PollResult result = SerialPort::PollReceive(m_pollWait);
    return {result.eventMask, result.waiting, result.lost};
}

QByteArray ModemLink::read(std::int32_t count)
{
    QByteArray received;
    received.reserve(count);
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t byte = 0;
        if (!SerialPort::ReadByte(byte))
            break; // a failed read shows nothing
        received.append(char(byte));
    }
    return received;
}
