#pragma once

#include <QByteArray>

#include <windows.h>

// The Windows tests' line to tests/tools/winepty.py, which plays the pseudo-terminal behind COM5: COM6,
// one command out, one answer line back.
class ControlLine
{
public:
    ControlLine()
    {
        m_handle = ::CreateFileW(L"\\\\.\\COM6", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        if (m_handle == INVALID_HANDLE_VALUE || !::GetCommState(m_handle, &dcb))
            return;
        dcb.BaudRate = CBR_115200;
        dcb.fBinary = TRUE;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        COMMTIMEOUTS timeouts{};
        timeouts.ReadTotalTimeoutConstant = 20000; // the player's longest wait is 10 s
        m_ready = ::SetCommState(m_handle, &dcb) && ::SetCommTimeouts(m_handle, &timeouts);
    }
    ~ControlLine()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_handle);
    }
    ControlLine(const ControlLine &) = delete;
    ControlLine &operator=(const ControlLine &) = delete;

    bool ready() const { return m_ready; }

    QByteArray ask(const QByteArray &command) const
    {
        const QByteArray line = command + '\n';
        DWORD written = 0;
        if (!::WriteFile(m_handle, line.constData(), DWORD(line.size()), &written, nullptr)
            || written != DWORD(line.size()))
            return "write failed";
        // One byte waited for, then whatever the driver holds, until the end of the line.
        QByteArray answer;
        for (;;) {
            char first = 0;
            DWORD n = 0;
            if (!::ReadFile(m_handle, &first, 1, &n, nullptr) || n != 1)
                return "read failed: " + answer;
            if (first == '\n')
                return answer;
            answer.append(first);
            COMSTAT status{};
            DWORD errors = 0;
            if (!::ClearCommError(m_handle, &errors, &status) || status.cbInQue == 0)
                continue;
            QByteArray more(qsizetype(status.cbInQue), '\0');
            if (!::ReadFile(m_handle, more.data(), status.cbInQue, &n, nullptr))
                return "read failed: " + answer;
            more.truncate(qsizetype(n));
            const qsizetype end = more.indexOf('\n');
            if (end >= 0) // the player answers one command at a time: nothing follows the line's end
                return answer + more.left(end);
            answer.append(more);
        }
    }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    bool m_ready = false;
};
