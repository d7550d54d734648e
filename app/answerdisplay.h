#pragma once

#include "app/answerview.h"

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringList>

#include <vector>

// Shows what the modem sends as lines, never overwriting what it showed: a run of CRs, with or
// without one LF after it, ends a line, and so does a LF with or without a run of CRs after it (so
// CR LF, CR CR LF, LF CR, a CR alone, as a modem answering with numbers ends its lines, and a LF
// alone all end one line). A line wraps after 132 columns. Any other control character shows as
// its short name (ESC, NUL, DEL; x81 for a byte Windows-1252 leaves undefined) set apart by its
// colours, so that it is told apart from the same letters sent as text, with any font; two names
// side by side differ in colour. Each batch of bytes is one edit of the display, and a line end
// may be split across batches. It keeps the last MaxLines lines, so that a session of days costs
// what its first hour does; while the user reads older lines, dropping the oldest does not move
// what is shown.
class AnswerDisplay
{
public:
    static constexpr int MaxLines = 10000;

    explicit AnswerDisplay(AnswerView *view, int maxLines = MaxLines);

    void append(const QByteArray &bytes);
    // The program's own word between the modem's lines: on a line of its own, after what the
    // modem sent so far, set apart from the modem's text; a problem (a line the modem refused or
    // did not answer) in red.
    enum class Note { Plain, Problem };
    void appendNote(const QString &note, Note kind = Note::Plain);
    // A final result code by which the modem refused a line (`code` in words, as the conversation
    // reader gives it) is marked where it shows: the latest such line not yet marked, in red on a
    // pale red ground. Its text stays as the modem sent it. A code not shown yet (the secret
    // masking holds a tail back) is marked when it comes.
    void markRefusal(const QString &code);
    // A line that marks where a new line to a modem begins, set apart from the modem's text; what
    // the modem before it left unfinished stays on its own line above.
    void appendSeparator(const QString &line);
    // Shows the newest lines: the user sent something, and its answer is what they look for.
    void showEnd();
    // Empties the display. The line the modem is in the middle of goes too; the rest of it shows
    // from the start of the empty display, and its line end, coming first, leaves no empty line.
    void clear();
    // Shows the answers in `font` at its size, or at the largest half-point size below it (down to
    // 6 pt) at which `line` shows on one line of the display as it is laid out now.
    void fitFont(QFont font, const QString &line);
    // What the display shows, its lines ended by LF, as "Save answers…" writes it; every character
    // as shown, a no-break space too, and a control character as ⟨ESC⟩ (see AnswerLines::text).
    QString text() const;

    // The name a control character shows as, or nothing for a character that shows as itself.
    static QString controlName(QChar c) { return AnswerLines::controlName(c); }

private:
    enum class LineEnd {
        None,
        CrRun, // the last byte was a CR: more CRs and one LF next belong to its line end
        LfRun, // the last byte was a LF that ended a line: CRs next belong to its line end
    };
    // A batch as shown: pieces of text, each in its style.
    using Pieces = std::vector<AnswerView::Piece>;
    using Style = AnswerLines::Style;

    static void add(Pieces &pieces, QStringView text, Style style, char16_t control = 0);
    // `c` at the end of the batch in `style`, a control by its name; wrapped where `wrap`.
    void show(Pieces &pieces, QChar c, Style style, bool wrap);
    // Whether the line-end byte `c` ends a line, and the state it leaves.
    bool endsLine(QChar c);
    bool markShownRefusal(const QString &code);

    AnswerView *m_view;
    int m_maxLines;
    int m_column = 0; // the length of the last line as shown
    LineEnd m_lineEnd = LineEnd::None;
    bool m_clearedMidLine = false;     // the display was cleared in the middle of a line, nothing shown since
    bool m_afterName = false;          // the last character shown on the line was a control's name
    bool m_deeperName = false;         // and on the deeper amber
    QStringList m_unshownRefusals; // codes to mark once they show
};
