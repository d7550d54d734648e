#include "support/linepeer.h"

#include "genpro/controlline.h"

// COM5, a pseudo-terminal that tests/tools/winepty.py plays on the Linux side, told what to do
// over COM6. Nothing here relies on what Wine does differently from Windows on a pseudo-terminal
// (a second open of a port is not refused, the modem lines answer "not supported", a read timeout
// of {MAXDWORD, MAXDWORD, N} waits N).
struct LinePeer::Line {
    ControlLine control;
    bool open = false;
};

LinePeer::LinePeer()
    : m_line(std::make_unique<Line>())
{
    // A new peer is a new line: the player puts a fresh pseudo-terminal behind COM5.
    if (!m_line->control.ready())
        qWarning("LinePeer: COM6, the control line, cannot be opened: run under tests/tools/winepty.py");
    else
        m_line->open = m_line->control.ask("hangup") == "ok";
}

LinePeer::~LinePeer() = default;

bool LinePeer::isOpen() const { return m_line->open; }

std::string LinePeer::portName() const { return "COM5"; }

std::string LinePeer::portNameAsAlsoWritten() const { return "com5"; }

std::string LinePeer::otherPortName() { return "COM6"; }

void LinePeer::send(const QByteArray &bytes)
{
    const QByteArray answer = m_line->control.ask("send " + bytes.toHex());
    if (answer != "ok")
        qWarning("LinePeer: the player answered \"%s\" to a send", answer.constData());
}

void LinePeer::sendLater(int delayMs, const QByteArray &bytes)
{
    const QByteArray answer = m_line->control.ask("later " + QByteArray::number(delayMs) + ' ' + bytes.toHex());
    if (answer != "ok")
        qWarning("LinePeer: the player answered \"%s\" to a later send", answer.constData());
}

// The player answers with the bytes in hex, or "timeout " and those that came.
QByteArray LinePeer::take(qsizetype count)
{
    QByteArray hex = m_line->control.ask("take " + QByteArray::number(count));
    if (hex.startsWith("timeout "))
        hex = hex.mid(8);
    return QByteArray::fromHex(hex);
}

QByteArray LinePeer::lineSettings() const { return m_line->control.ask("line"); }

void LinePeer::hangUp() { m_line->control.ask("hangup"); }

bool LinePeer::newLineAfterHangUp() const { return true; }

int LinePeer::lateness() { return 1000; } // Wine and the player relay each byte

std::optional<bool> LinePeer::takesOneAndAHalfStopBits() { return std::nullopt; }

bool LinePeer::takesParity() { return true; } // Wine's COM port takes it, whatever the terminal keeps

bool LinePeer::systemListHoldsTheLine() { return true; } // COM5 and COM6 as Wine maps them

std::vector<LinePeer::NoPort> LinePeer::namesOfNoPort()
{
    using Problem = SerialPort::PortProblem::Kind;
    return {
        {"a COM port nobody mapped", "COM199", Problem::Missing},
        {"a name of no device", "\\\\.\\PendrakNoSuchPort", Problem::Missing},
        {"a folder", "C:\\windows", Problem::Folder},
        {"a file", "C:\\windows\\win.ini", Problem::NotSerialPort},
    };
}
