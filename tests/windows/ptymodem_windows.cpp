#include "ptymodem.h"

#include <algorithm>
#include <cctype>

#include <windows.h>

namespace {

HANDLE handleOf(void *control) { return static_cast<HANDLE>(control); }

} // namespace

PtyModem::PtyModem(const QString &model, QObject *parent)
    : QObject(parent)
    , m_control(INVALID_HANDLE_VALUE)
    , m_simulator(model)
{
    const HANDLE control
        = ::CreateFileW(L"\\\\.\\COM6", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (control == INVALID_HANDLE_VALUE)
        return;
    m_control = control;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    COMMTIMEOUTS timeouts{};
    timeouts.ReadTotalTimeoutConstant = 20000; // the player answers at once
    if (!::GetCommState(control, &dcb))
        return;
    dcb.BaudRate = CBR_115200;
    dcb.fBinary = TRUE;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    if (!::SetCommState(control, &dcb) || !::SetCommTimeouts(control, &timeouts))
        return;
    // A new modem is a new line: the player puts a fresh pseudo-terminal behind COM5.
    if (ask("hangup") != "ok")
        return;
    m_open = true;
    connect(&m_pollTimer, &QTimer::timeout, this, &PtyModem::poll);
    m_pollTimer.start(5);
}

PtyModem::~PtyModem()
{
    m_pollTimer.stop();
    if (handleOf(m_control) != INVALID_HANDLE_VALUE)
        ::CloseHandle(handleOf(m_control));
}

QByteArray PtyModem::ask(const QByteArray &command) const
{
    const HANDLE control = handleOf(m_control);
    const QByteArray line = command + '\n';
    DWORD written = 0;
    if (!::WriteFile(control, line.constData(), DWORD(line.size()), &written, nullptr) || written != DWORD(line.size()))
        return "write failed";
    // One byte waited for, then whatever the driver holds, until the end of the line.
    QByteArray answer;
    for (;;) {
        char first = 0;
        DWORD n = 0;
        if (!::ReadFile(control, &first, 1, &n, nullptr) || n != 1)
            return "read failed: " + answer;
        if (first == '\n')
            return answer;
        answer.append(first);
        COMSTAT status{};
        DWORD errors = 0;
        if (!::ClearCommError(control, &errors, &status) || status.cbInQue == 0)
            continue;
        QByteArray more(qsizetype(status.cbInQue), '\0');
        if (!::ReadFile(control, more.data(), status.cbInQue, &n, nullptr))
            return "read failed: " + answer;
        more.truncate(qsizetype(n));
        const qsizetype end = more.indexOf('\n');
        if (end >= 0) // the player answers one command at a time: nothing follows the line's end
            return answer + more.left(end);
        answer.append(more);
    }
}

void PtyModem::poll()
{
    const QByteArray hex = ask("drain");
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
        ask("send " + answer.toHex());
}

int PtyModem::lineSpeed() const
{
    if (!m_open)
        return 0;
    // "RATE BITS PARITY STOPBITS"
    return ask("line").split(' ').value(0).toInt();
}

void PtyModem::hangUp()
{
    if (!m_open)
        return;
    m_pollTimer.stop();
    m_open = false;
    ask("hangup");
}
