/*
 * Converts the text to the locale's bytes, then writes and flushes them.
 */
#include "record/terminaltext.h"

void TerminalText::writeText(std::FILE *stream, const QString &text) { writeBytes(stream, text.toLocal8Bit()); }
