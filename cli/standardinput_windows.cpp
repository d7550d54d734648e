#include "cli/standardinput.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

// A console: what is typed shows on the screen. A pipe, a file or NUL is none.
bool standardInputIsTerminal()
{
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void readStandardInputAsBytes()
{
    if (const int fd = ::_fileno(stdin); fd >= 0) // none where the program was started without one
        ::_setmode(fd, _O_BINARY);
}
