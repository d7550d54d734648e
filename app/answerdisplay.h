#pragma once

#include <QByteArray>
#include <QString>

class QPlainTextEdit;

// Shows what the modem sends the way a terminal shows it: LF starts a new line, CR returns to the
// start of the current line (text after it overwrites), a line wraps after 132 columns, other
// control characters are shown as their visible symbols. Each batch of bytes is one edit of the
// display.
class AnswerDisplay
{
public:
    explicit AnswerDisplay(QPlainTextEdit *view);

    void append(const QByteArray &bytes);

private:
    QPlainTextEdit *m_view;
    QString m_line;   // the last line as shown
    int m_column = 0; // where the next character goes in m_line
};
