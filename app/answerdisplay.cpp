#include "app/answerdisplay.h"

#include "i18n/cp1252.h"
#include "modem/resultcode.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr int kColumns = 132;
constexpr qreal kSmallestPointSize = 6;
constexpr int kControlProperty = QTextFormat::UserProperty; // the control character a name stands for

// The names terminals and the ASCII standard give the C0 controls.
constexpr const char16_t *kC0Names[32] = {
    u"NUL", u"SOH", u"STX", u"ETX", u"EOT", u"ENQ", u"ACK", u"BEL", u"BS",  u"HT",  u"LF",
    u"VT",  u"FF",  u"CR",  u"SO",  u"SI",  u"DLE", u"DC1", u"DC2", u"DC3", u"DC4", u"NAK",
    u"SYN", u"ETB", u"CAN", u"EM",  u"SUB", u"ESC", u"FS",  u"GS",  u"RS",  u"US",
};

// Dark on amber, as no answer text is shown: the name reads as one character, never as letters the
// modem sent. Bold keeps the cell width of a fixed-pitch font. Of two names side by side the second
// is on a deeper amber, or x81x8D would read as one.
QTextCharFormat controlFormat(QChar c, bool deeper)
{
    QTextCharFormat format;
    format.setBackground(deeper ? QColor(0xF5, 0xB9, 0x4F) : QColor(0xFF, 0xDD, 0x88));
    format.setForeground(QColor(0x7A, 0x2E, 0x00));
    format.setFontWeight(QFont::Bold);
    format.setProperty(kControlProperty, int(c.unicode()));
    return format;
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
    // Grey and slanted: the program's own line, never taken for one the modem sent.
    m_separatorFormat.setForeground(QColor(0x70, 0x70, 0x70));
    m_separatorFormat.setFontItalic(true);
    m_problemFormat = m_separatorFormat;
    m_problemFormat.setForeground(QColor(0xB3, 0x26, 0x1E)); // the refused glyph's red
}

QString AnswerDisplay::controlName(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20)
        return QString::fromUtf16(kC0Names[u]);
    if (u == 0x7F)
        return QStringLiteral("DEL");
    // Of the modem's bytes only those Windows-1252 leaves undefined decode to these.
    if (u >= 0x80 && u < 0xA0)
        return u'x' + QString::number(u, 16).toUpper();
    return {};
}

std::optional<QChar> AnswerDisplay::controlOf(const QTextCharFormat &format)
{
    if (!format.hasProperty(kControlProperty))
        return std::nullopt;
    return QChar(char16_t(format.intProperty(kControlProperty)));
}

void AnswerDisplay::fitFont(QFont font, const QString &line)
{
    const int room = m_view->viewport()->width() - 2 * int(m_view->document()->documentMargin());
    while (font.pointSizeF() > kSmallestPointSize && QFontMetrics(font, m_view).horizontalAdvance(line) > room)
        font.setPointSizeF(qMax(kSmallestPointSize, font.pointSizeF() - 0.5));
    m_view->setFont(font);
}

void AnswerDisplay::add(Pieces &pieces, const QString &text, const QTextCharFormat &format)
{
    if (!pieces.empty() && pieces.back().format == format)
        pieces.back().text += text;
    else
        pieces.push_back({text, format});
}

void AnswerDisplay::show(Pieces &pieces, QChar c, const QTextCharFormat &format, bool wrap)
{
    const QString name = controlName(c);
    const int width = name.isEmpty() ? 1 : int(name.size());
    // A terminal wraps here; very long blocks would make every edit slow. A name is never cut.
    if (wrap && m_column > 0 && m_column + width > kColumns) {
        add(pieces, u"\n"_qs, {});
        m_column = 0;
        m_afterName = false;
    }
    if (name.isEmpty()) {
        add(pieces, QString(c), format);
        m_afterName = false;
    } else {
        m_deeperName = m_afterName && !m_deeperName;
        add(pieces, name, controlFormat(c, m_deeperName));
        m_afterName = true;
    }
    m_column += width;
}

// The first CR of a run ends the line; the rest of the run and one LF after it belong to that line
// end. A LF not after a CR ends a line, and a run of CRs after it belongs to that line end (a
// device that ends its lines LF CR).
bool AnswerDisplay::endsLine(QChar c)
{
    if (c == u'\r') {
        const bool ends = m_lineEnd == LineEnd::None;
        if (m_lineEnd != LineEnd::LfRun)
            m_lineEnd = LineEnd::CrRun;
        return ends;
    }
    const bool ends = m_lineEnd != LineEnd::CrRun;
    m_lineEnd = ends ? LineEnd::LfRun : LineEnd::None;
    return ends;
}

void AnswerDisplay::append(const QByteArray &bytes)
{
    // Nothing shown is ever changed: a batch only adds at the end.
    Pieces pieces;
    const QTextCharFormat plain;
    for (const QChar c : Cp1252::decode(bytes)) {
        if (c == u'\r' || c == u'\n') {
            if (!endsLine(c))
                continue;
            if (!m_clearedMidLine)
                add(pieces, u"\n"_qs, plain);
            m_clearedMidLine = false; // the cleared line ends here, with nothing of it to show
            m_column = 0;
            m_afterName = false;
            continue;
        }
        m_lineEnd = LineEnd::None;
        m_clearedMidLine = false;
        show(pieces, c, plain, true);
    }
    if (pieces.empty())
        return; // only the rest of a line end that an earlier batch showed
    insert(pieces);
    for (qsizetype i = 0; i < m_unshownRefusals.size();) {
        if (markShownRefusal(m_unshownRefusals.at(i)))
            m_unshownRefusals.removeAt(i);
        else
            ++i;
    }
}

namespace {

constexpr int RefusalMarked = QTextFormat::UserProperty + 1;
// How far back a refusal is looked for: a code is shown before or with the bytes that decide it.
constexpr int RefusalSearchLines = 50;
constexpr qsizetype MaxUnshownRefusals = 8;

} // namespace

void AnswerDisplay::markRefusal(const QString &code)
{
    if (markShownRefusal(code))
        return;
    m_unshownRefusals.append(code);
    if (m_unshownRefusals.size() > MaxUnshownRefusals)
        m_unshownRefusals.removeFirst();
}

bool AnswerDisplay::markShownRefusal(const QString &code)
{
    QTextDocument *document = m_view->document();
    // The last block is the line still open: a code is read only once its line has ended.
    QTextBlock block = document->lastBlock().previous();
    for (int i = 0; i < RefusalSearchLines && block.isValid(); ++i, block = block.previous()) {
        if (block.blockFormat().boolProperty(RefusalMarked))
            return false; // the latest refusal shown is marked: this code is still to come
        // A control shows by its name; the NULs a modem sends around a code are no part of it.
        QString shown = textOf(document, block.position(), block.position() + block.length() - 1);
        shown.remove(u"\u27E8NUL\u27E9"_qs);
        const Modem::ResultLine line = Modem::classifyLine(Cp1252::encode(shown));
        if (line.kind == Modem::ResultLine::Kind::Text || line.accepted || line.code != code)
            continue;
        QTextCursor cursor(block);
        cursor.beginEditBlock();
        QTextBlockFormat marked;
        marked.setProperty(RefusalMarked, true);
        marked.setBackground(QColor(0xFB, 0xE3, 0xE1));
        cursor.mergeBlockFormat(marked);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat red;
        red.setForeground(m_problemFormat.foreground());
        cursor.mergeCharFormat(red);
        cursor.endEditBlock();
        return true;
    }
    return false;
}

void AnswerDisplay::appendNote(const QString &note, Note kind)
{
    Pieces pieces;
    if (m_column > 0)
        add(pieces, u"\n"_qs, {});
    for (const QChar c : note)
        show(pieces, c, kind == Note::Problem ? m_problemFormat : m_separatorFormat, false);
    add(pieces, u"\n"_qs, {});
    m_column = 0; // a CR before it keeps its LF, which ends no line of its own
    m_afterName = false;
    insert(pieces);
}

void AnswerDisplay::appendSeparator(const QString &line)
{
    Pieces pieces;
    if (m_column > 0)
        add(pieces, u"\n"_qs, {});
    for (const QChar c : line)
        show(pieces, c, m_separatorFormat, false);
    add(pieces, u"\n"_qs, {});
    // What comes next is another modem's: nothing of the last one's line end is still to come.
    m_column = 0;
    m_lineEnd = LineEnd::None;
    m_clearedMidLine = false;
    m_afterName = false;
    insert(pieces);
}

void AnswerDisplay::showEnd()
{
    QScrollBar *bar = m_view->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void AnswerDisplay::clear()
{
    m_clearedMidLine = m_clearedMidLine || m_column > 0;
    m_column = 0;
    m_afterName = false;
    m_view->clear();
}

void AnswerDisplay::insert(const Pieces &pieces)
{
    QScrollBar *bar = m_view->verticalScrollBar();
    const int shownFrom = bar->value();
    const bool followEnd = shownFrom == bar->maximum();
    QTextDocument *document = m_view->document();
    // The scroll position counts shown lines; the oldest blocks about to go take theirs with them.
    int droppedLines = 0;
    if (!followEnd) {
        int lineEnds = 0;
        for (const Piece &piece : pieces)
            lineEnds += int(piece.text.count(u'\n'));
        const int dropped = document->blockCount() + lineEnds - m_maxLines;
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
    for (const Piece &piece : pieces)
        cursor.insertText(piece.text, piece.format); // each in its own format, never the one before it
    cursor.endEditBlock();
    dropOldest();
    if (followEnd)
        bar->setValue(bar->maximum());
    else if (droppedLines > 0)
        bar->setValue(qMax(0, shownFrom - droppedLines));
}

QString AnswerDisplay::text() const
{
    const QTextDocument *document = m_view->document();
    return textOf(document, 0, document->characterCount() - 1);
}

QString AnswerDisplay::textOf(const QTextDocument *document, int from, int to)
{
    // Not toPlainText(), which gives a no-break space as a plain one. The blocks are the lines.
    QString text;
    const QTextBlock first = document->findBlock(from);
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (block != first) {
            if (block.position() > to)
                break;
            text += u'\n'; // the end of the line before, taken whole
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = fragment.position();
            const int begin = qMax(from, start);
            const int end = qMin(to, start + fragment.length());
            if (begin >= end)
                continue;
            const std::optional<QChar> control = controlOf(fragment.charFormat());
            if (!control) {
                text += fragment.text().mid(begin - start, end - begin);
                continue;
            }
            // A run of one control's names, each inserted whole: they begin at the run's start.
            const QString name = controlName(*control);
            const int width = int(name.size());
            for (int i = (begin - start) / width; i <= (end - start - 1) / width; ++i)
                text += u'\u27E8' + name + u'\u27E9';
        }
    }
    return text;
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
