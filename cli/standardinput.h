#pragma once

// Whether standard input is a terminal, where what is typed shows on the screen.
bool standardInputIsTerminal();

// Standard input read as the bytes that come: no line ends turned and no end-of-file mark taken
// (Windows reads in text mode otherwise). Called once, before the first read.
void readStandardInputAsBytes();
