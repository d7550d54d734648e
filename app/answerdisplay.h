#pragma once

#include <QByteArray>
#include <QString>

class QPlainTextEdit;

// Shows what the modem sends the way a terminal shows it: LF starts a new line, CR returns to the
// start of the current line (text after it overwrites), a line wraps after 132 columns, other
// control characters are shown as their visible symbols. Each batch of bytes is one edit of the
// display. It keeps the last MaxLines lines, so that a session of days costs what its first hour
// does; while the user reads older lines, dropping the oldest does not move what is shown.
class AnswerDisplay
{
public:
    static constexpr int MaxLines = 10000;

    explicit AnswerDisplay(QPlainTextEdit *view, int maxLines = MaxLines);

    void append(const QByteArray &bytes);

private:
    void dropOldest();

    QPlainTextEdit *m_view;
    int m_maxLines;
    QString m_line;   // the last line as shown
    int m_column = 0; // where the next character goes in m_line
};
