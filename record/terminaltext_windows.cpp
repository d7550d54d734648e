// Windows side of TerminalText::writeText. Bytes written to a console are read in its code page
// (850 or 437 where the program's own code page is 1252): text goes to a console as characters,
// and to a file or a pipe as UTF-8.
#include "record/terminaltext.h"

#include <io.h>
#include <windows.h>

namespace {

// The console behind `stream`, and its mode; none for a file, a pipe or NUL.
HANDLE consoleOf(std::FILE *stream, DWORD *mode)
{
    const int fd = ::_fileno(stream);
    if (fd < 0)
        return nullptr;
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, mode))
        return nullptr;
    return handle;
}

} // namespace

void TerminalText::writeText(std::FILE *stream, const QString &text)
{
    DWORD mode = 0;
    const HANDLE console = consoleOf(stream, &mode);
    if (!console) {
        writeBytes(stream, text.toUtf8());
        return;
    }
    std::fflush(stream); // what went through the stream before comes first
    // The progress bar's erase is a terminal's escape: the console obeys it while told to.
    const bool escapes = ::SetConsoleMode(console, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    const auto *units = reinterpret_cast<const wchar_t *>(text.utf16());
    qsizetype left = text.size();
    while (left > 0) {
        DWORD written = 0;
        const auto chunk = DWORD(qMin<qsizetype>(left, 8192));
        if (!::WriteConsoleW(console, units, chunk, &written, nullptr) || written == 0)
            break;
        units += written;
        left -= written;
    }
    if (escapes)
        ::SetConsoleMode(console, mode);
}
