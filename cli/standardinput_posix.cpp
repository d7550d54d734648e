/*
 * Asks isatty about the descriptor itself; stdin's buffer plays no part.
 */
#include "cli/standardinput.h"

#include <unistd.h>

bool standardInputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

void readStandardInputAsBytes() { } // POSIX turns nothing
