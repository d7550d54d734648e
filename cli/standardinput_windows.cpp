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

void readStandardInputAsBytes() { ::_setmode(::_fileno(stdin), _O_BINARY); }
