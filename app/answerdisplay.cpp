#include "answerdisplay.h"

#include "cp1252.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextCursor>

namespace {

constexpr int kColumns = 132;

QChar visible(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20)
        return QChar(char16_t(0x2400 + u)); // the Control Pictures block
    if (u == 0x7F)
        return QChar(char16_t(0x2421));
    return c;
}

} // namespace

AnswerDisplay::AnswerDisplay(QPlainTextEdit *view, int maxLines)
    : m_view(view)
    , m_maxLines(maxLines)
{
    m_view->setUndoRedoEnabled(false); // a record of every insertion would grow without bound
    // Opaque, so that the scroll bar's repaint on every batch stops here instead of repainting
    // the group box and the window behind it.
    m_view->setAutoFillBackground(true);
    m_line = m_view->document()->lastBlock().text();
    m_column = int(m_line.size());
}

void AnswerDisplay::append(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    // Only the changed tail of the shown last line is replaced, so that a modem talking without a
    // line end costs an append per batch, not a rewrite of the whole line.
    const int shownLength = int(m_line.size());
    int replaceFrom = shownLength;
    bool lineEnded = false;
    QString insert;
    auto newLine = [&] {
        insert += (lineEnded ? m_line : m_line.mid(replaceFrom)) + u'\n';
        lineEnded = true;
        m_line.clear();
        m_column = 0;
    };
    for (const QChar c : Cp1252::decode(bytes)) {
        if (c == u'\n') {
            newLine();
        } else if (c == u'\r') {
            m_column = 0;
        } else {
            if (m_column >= kColumns)
                newLine(); // a terminal wraps here; very long blocks would make every edit slow
            if (m_column < m_line.size())
                m_line[m_column] = visible(c);
            else
                m_line.append(visible(c));
            if (!lineEnded)
                replaceFrom = qMin(replaceFrom, m_column);
            ++m_column;
        }
    }
    insert += lineEnded ? m_line : m_line.mid(replaceFrom);

    QScrollBar *bar = m_view->verticalScrollBar();
    const int shownFrom = bar->value();
    const bool followEnd = shownFrom == bar->maximum();
    QTextDocument *document = m_view->document();
    // The scroll position counts shown lines; the oldest blocks about to go take theirs with them.
    int droppedLines = 0;
    if (!followEnd) {
        const int dropped = document->blockCount() + int(insert.count(u'\n')) - m_maxLines;
        QTextBlock block = document->begin();
        for (int i = 0; i < dropped && block.isValid(); ++i, block = block.next())
            droppedLines += qMax(1, block.lineCount());
    }
    // Positions set directly: moving the cursor would lay out the last line first.
    const int end = document->characterCount() - 1;
    QTextCursor cursor(document);
    cursor.setPosition(end - (shownLength - replaceFrom));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.insertText(insert);
    dropOldest();
    if (followEnd)
        bar->setValue(bar->maximum());
    else if (droppedLines > 0)
        bar->setValue(qMax(0, shownFrom - droppedLines));
}

void AnswerDisplay::dropOldest()
{
    QTextDocument *document = m_view->document();
    const int excess = document->blockCount() - m_maxLines;
    if (excess <= 0)
        return;
    // Selected by position: the document's own line bound moves a cursor over the dropped lines,
    // which lays out each of them just before it goes.
    QTextCursor cursor(document);
    cursor.setPosition(document->findBlockByNumber(excess).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // Lets the document give back the memory of the dropped text, as its own bound does.
    document->setUndoRedoEnabled(false);
}
