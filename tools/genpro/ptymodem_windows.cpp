#include "genpro/ptymodem.h"

#include "genpro/controlline.h"

#include <QTimer>

#include <algorithm>
#include <cctype>

// The program under test opens COM5, which Wine maps to a pseudo-terminal on the Linux side;
// tests/tools/winepty.py plays that terminal and keeps what arrives. Every few milliseconds the line
// asks it over COM6, the control line, for the bytes that arrived.
class PtyModem::Line
{
public:
    ControlLine control;
    bool open = false;
    QTimer pollTimer;
};

PtyModem::PtyModem(const QString &model, QObject *parent)
    : QObject(parent)
    , m_line(std::make_unique<Line>())
    , m_simulator(model)
{
    Line &line = *m_line;
    // A new modem is a new line: the player puts a fresh pseudo-terminal behind COM5.
    if (!line.control.ready() || line.control.ask("hangup") != "ok")
        return;
    line.open = true;
    connect(&line.pollTimer, &QTimer::timeout, this, [this] {
        Line &line = *m_line;
        const QByteArray hex = line.control.ask("drain");
        if (hex.size() % 2 != 0 || !std::all_of(hex.cbegin(), hex.cend(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) != 0;
            })) {
            // The control line broke: what the program sends is no longer seen, which the test shows.
            qWarning("PtyModem: the control line answered \"%s\"; the modem stops", hex.constData());
            line.pollTimer.stop();
            return;
        }
        const QByteArray bytes = QByteArray::fromHex(hex);
        if (bytes.isEmpty())
            return;
        const QByteArray answer = arrived(bytes);
        if (!answer.isEmpty())
            line.control.ask("send " + answer.toHex());
    });
    line.pollTimer.start(5);
}

PtyModem::~PtyModem() { m_line->pollTimer.stop(); }

bool PtyModem::isOpen() const { return m_line->open; }

QString PtyModem::slavePath() const { return QStringLiteral("COM5"); }

int PtyModem::lineSpeed() const
{
    if (!m_line->open)
        return 0;
    // "RATE BITS PARITY STOPBITS"
    return m_line->control.ask("line").split(' ').value(0).toInt();
}

void PtyModem::hangUp()
{
    Line &line = *m_line;
    if (!line.open)
        return;
    line.pollTimer.stop();
    line.open = false;
    line.control.ask("hangup");
}
