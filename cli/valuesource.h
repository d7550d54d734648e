#pragma once

#include "i18n/phrase.h"

#include <QString>

#include <optional>

// Where `send --value-from` takes a secret from: a file, or standard input ("-"). A secret given
// as an argument could be read by every user of the machine in the process list.
namespace ValueSource {

// At most this many bytes before the first line's end: a password is shorter, and a source that is
// no password file is not read to its end.
constexpr int MaxBytes = 1024;

// What the source is called in what the program says: the file's name, or standard input.
I18n::Phrase nameOf(const QString &from);

// The first line of `from` (a regular file's path, or "-" for standard input) without its line
// end, decoded from UTF-8. Nothing, with why in `error`, when the source cannot be read, the line
// is empty or longer than MaxBytes, or standard input is a terminal (the value would show as it
// is typed).
std::optional<QString> read(const QString &from, I18n::Phrase *error);

} // namespace ValueSource
