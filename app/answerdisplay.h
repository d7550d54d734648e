#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

class QPlainTextEdit;

// Shows what the modem sends as lines, never overwriting what it showed: a run of CRs, with or
// without one LF after it, ends a line, and so does a lone LF (so CR LF, CR CR LF and a CR alone,
// as a modem answering with numbers ends its lines, all end one line). A line wraps after 132
// columns, other control characters are shown as their visible symbols. Each batch of bytes is
// one edit of the display, and a line end may be split across batches. It keeps the last MaxLines
// lines, so that a session of days costs what its first hour does; while the user reads older
// lines, dropping the oldest does not move what is shown.
class AnswerDisplay
{
public:
    static constexpr int MaxLines = 10000;

    explicit AnswerDisplay(QPlainTextEdit *view, int maxLines = MaxLines);

    void append(const QByteArray &bytes);
    // The program's own word between the modem's lines: on a line of its own, after what the
    // modem sent so far.
    void appendNote(const QString &note);
    // Shows the answers in `font` at its size, or at the largest half-point size below it (down to
    // 6 pt) at which `line` shows on one line of the display as it is laid out now.
    void fitFont(QFont font, const QString &line);
    // What the display shows, its lines ended by LF; every character as shown, a no-break space too.
    QString text() const;

private:
    void insert(const QString &text);
    void dropOldest();

    QPlainTextEdit *m_view;
    int m_maxLines;
    int m_column = 0;       // the length of the last line as shown
    bool m_afterCr = false; // the last byte was a CR: more CRs and one LF next belong to its line end
};
