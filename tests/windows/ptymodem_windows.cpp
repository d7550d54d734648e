#include "ptymodem.h"

#include "controlline.h"

#include <algorithm>
#include <cctype>

PtyModem::PtyModem(const QString &model, QObject *parent)
    : QObject(parent)
    , m_control(std::make_unique<ControlLine>())
    , m_simulator(model)
{
    // A new modem is a new line: the player puts a fresh pseudo-terminal behind COM5.
    if (!m_control->ready() || m_control->ask("hangup") != "ok")
        return;
    m_open = true;
    connect(&m_pollTimer, &QTimer::timeout, this, &PtyModem::poll);
    m_pollTimer.start(5);
}

PtyModem::~PtyModem() { m_pollTimer.stop(); }

void PtyModem::poll()
{
    const QByteArray hex = m_control->ask("drain");
    if (hex.size() % 2 != 0 || !std::all_of(hex.cbegin(), hex.cend(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        })) {
        // The control line broke: what the program sends is no longer seen, which the test shows.
        qWarning("PtyModem: the control line answered \"%s\"; the modem stops", hex.constData());
        m_pollTimer.stop();
        return;
    }
    const QByteArray arrived = QByteArray::fromHex(hex);
    if (arrived.isEmpty())
        return;
    m_received.append(arrived);
    const QByteArray answer = m_simulator.feed(arrived);
    if (!answer.isEmpty())
        m_control->ask("send " + answer.toHex());
}

int PtyModem::lineSpeed() const
{
    if (!m_open)
        return 0;
    // "RATE BITS PARITY STOPBITS"
    return m_control->ask("line").split(' ').value(0).toInt();
}

void PtyModem::hangUp()
{
    if (!m_open)
        return;
    m_pollTimer.stop();
    m_open = false;
    m_control->ask("hangup");
}
