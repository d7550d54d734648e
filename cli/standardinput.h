#pragma once

// Whether standard input is a terminal, where what is typed shows on the screen.
bool standardInputIsTerminal();
