#include "answerdisplay.h"

#include "cp1252.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr int kColumns = 132;
constexpr qreal kSmallestPointSize = 6;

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
    m_column = int(m_view->document()->lastBlock().text().size());
}

void AnswerDisplay::fitFont(QFont font, const QString &line)
{
    const int room = m_view->viewport()->width() - 2 * int(m_view->document()->documentMargin());
    while (font.pointSizeF() > kSmallestPointSize && QFontMetrics(font, m_view).horizontalAdvance(line) > room)
        font.setPointSizeF(qMax(kSmallestPointSize, font.pointSizeF() - 0.5));
    m_view->setFont(font);
}

void AnswerDisplay::append(const QByteArray &bytes)
{
    // Nothing shown is ever changed: a batch only adds at the end.
    QString insert;
    insert.reserve(bytes.size() + bytes.size() / kColumns + 1);
    for (const QChar c : Cp1252::decode(bytes)) {
        if (c == u'\r' || c == u'\n') {
            // The first CR of a run ends the line; the rest of the run and one LF after it
            // belong to that line end. A LF not after a CR ends a line of its own.
            const bool ends = !m_afterCr;
            m_afterCr = c == u'\r';
            if (ends) {
                insert += u'\n';
                m_column = 0;
            }
            continue;
        }
        m_afterCr = false;
        if (m_column >= kColumns) {
            insert += u'\n'; // a terminal wraps here; very long blocks would make every edit slow
            m_column = 0;
        }
        insert += visible(c);
        ++m_column;
    }
    if (insert.isEmpty())
        return; // only the rest of a line end that an earlier batch showed
    this->insert(insert);
}

void AnswerDisplay::appendNote(const QString &note)
{
    QString text = m_column > 0 ? u"\n"_qs : QString();
    for (const QChar c : note)
        text += visible(c);
    text += u'\n';
    m_column = 0; // a CR before it keeps its LF, which ends no line of its own
    insert(text);
}

void AnswerDisplay::insert(const QString &insert)
{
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
    // In an edit block: outside one, the cursor lays out the line it comes to stand on after the
    // move and after the insertion, to learn an x position nothing here asks for. The block ends
    // before the oldest lines go, or the document would lay out everything between the two edits.
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.setPosition(document->characterCount() - 1);
    cursor.insertText(insert);
    cursor.endEditBlock();
    dropOldest();
    if (followEnd)
        bar->setValue(bar->maximum());
    else if (droppedLines > 0)
        bar->setValue(qMax(0, shownFrom - droppedLines));
}

QString AnswerDisplay::text() const
{
    // Not toPlainText(), which gives a no-break space as a plain one. The blocks are the lines.
    QString shown = m_view->document()->toRawText();
    shown.replace(QChar::ParagraphSeparator, u'\n');
    return shown;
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
    cursor.beginEditBlock(); // as in append(): no x position wanted
    cursor.setPosition(document->findBlockByNumber(excess).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
    // Lets the document give back the memory of the dropped text, as its own bound does.
    document->setUndoRedoEnabled(false);
}
