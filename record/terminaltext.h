#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>

// What pendrak-cli prints, and what either program records, that it did not write itself (a
// modem's answer and result codes, a path, a port's name, a process name, the system's words) may
// hold what a terminal obeys: escape sequences that set the clipboard or the title or clear the
// screen, a CR or backspaces that write over what was printed, a bidi override that turns it
// around, a line break that forges a line of output. Every character that is not printable is
// therefore shown as an escape, and a backslash is doubled so that no escape can be forged:
//
//   \\           a backslash
//   \r \n \t     CR, LF, TAB
//   \xHH         any other C0 control, and DEL
//   \uHHHH       a C1 control, a format character (bidi controls, zero-width characters, ...),
//                a line or paragraph separator, a lone surrogate, a private-use or unassigned
//                code point
//   \UHHHHHHHH   such a code point beyond U+FFFF
//
// Printable text, umlauts and dashes included, stays as it is. The session record uses the same
// escapes, so that one entry is one line. The only line breaks written are those of writeLines.
namespace TerminalText {

QString escaped(QStringView text);

// A modem's bytes as the record keeps them: each ASCII byte as escaped() shows it, every other
// byte as \xHH, so that the bytes can be told back exactly.
QString escapedBytes(const QByteArray &bytes);

// JSON, which escapes C0 controls, quotes and backslashes itself, with every other character
// that is not printable as a \uHHHH escape: JSON holds such characters only inside its strings,
// where the escape means the same. UTF-8, as JSON is; writeJson writes it as text.
QByteArray shownJson(const QByteArray &json);

// Each line escaped and ended by a line break, as writeText writes; written whole, a NUL cuts
// nothing.
void writeLines(std::FILE *stream, const QStringList &lines);
// A document of JSON as shownJson shows it, and a line break.
void writeJson(std::FILE *stream, const QByteArray &json);
// Bytes as they are, whole.
void writeBytes(std::FILE *stream, const QByteArray &bytes);
// Text of the program's own (escaped already, or the progress bar), whole: on POSIX in the locale's
// encoding; on Windows as characters to a console (whose code page has no euro sign or has it
// elsewhere), and as UTF-8 to a file or a pipe. The one platform part (terminaltext_posix.cpp,
// terminaltext_windows.cpp).
void writeText(std::FILE *stream, const QString &text);

// A text of the program's own that spans lines (its help), as the lines writeLines takes.
QStringList linesOf(const QString &ownText);

} // namespace TerminalText
