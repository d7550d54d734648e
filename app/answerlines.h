#pragma once

#include <QString>

#include <deque>
#include <optional>
#include <vector>

// The lines the answer display keeps, each its text and how each piece of it is drawn: plain text,
// a control character shown by its name, or the program's own words. No widget: the display's
// rules write here, the view paints from here.
class AnswerLines
{
public:
    enum class Style : unsigned char {
        Plain,
        Control,       // a control character's name, on amber
        DeeperControl, // a name right after another name, on a deeper amber
        Own,           // the program's own line: grey, slanted
        Problem,       // the program's word on a problem: red, slanted
    };
    struct Span {
        int start = 0;
        int length = 0;
        Style style = Style::Plain;
        char16_t control = 0; // the character a name stands for
    };
    struct Line {
        QString text;
        std::vector<Span> spans; // in order, covering the text
        bool refused = false;    // a code by which the modem refused a line: drawn red on pale red
    };
    // A place in the lines: before the character at `column` of line `line`. A line's end is the
    // place after its last character.
    struct Position {
        int line = 0;
        int column = 0;
        friend bool operator==(const Position &a, const Position &b) { return a.line == b.line && a.column == b.column; }
        friend bool operator!=(const Position &a, const Position &b) { return !(a == b); }
        friend bool operator<(const Position &a, const Position &b)
        {
            return a.line < b.line || (a.line == b.line && a.column < b.column);
        }
    };

    AnswerLines();

    // Always at least one: the last line is the one still open, empty after a line end.
    int count() const { return int(m_lines.size()); }
    const Line &at(int line) const { return m_lines[std::size_t(line)]; }
    const Line &last() const { return m_lines.back(); }

    // Adds `text` (no line end in it) to the open line in `style`; `control` for a name.
    void add(const QString &text, Style style, char16_t control = 0);
    void endLine();
    void dropFirst(int lines);
    void setRefused(int line);
    void clear();

    // The first and the last place.
    Position start() const { return {}; }
    Position end() const { return {count() - 1, int(last().text.size())}; }
    // A position counted in characters from the start, each line end one, as a text document
    // counts them; and back.
    Position positionAt(int offset) const;
    int offsetOf(Position position) const;
    int characterCount() const; // with the line ends

    // The text from `from` to `to`, lines ended by LF; a control character shown by its name
    // becomes its name between U+27E8 and U+27E9, which no Windows-1252 byte decodes to, so that a
    // modem that sends "<ESC>" or "ESC" never reads like one that sent the byte. A name cut by
    // either end counts whole.
    QString text(Position from, Position to) const;
    // The text as shown, every name as its letters.
    QString shownText() const;

    // The name a control character shows as, or nothing for a character that shows as itself.
    static QString controlName(QChar c);
    static bool isControl(Style style) { return style == Style::Control || style == Style::DeeperControl; }

private:
    std::deque<Line> m_lines;
};
