/*
 * Stores the display's lines in a deque: text is added to the last line, old lines leave from the
 * front, and one line remains whatever is dropped or cleared. Each line carries spans that say how
 * its pieces are drawn, so a control's name can be turned back into the one character it stands
 * for. Places are counted either as line and column or as one running offset in which a line end
 * is one character.
 */
#include "app/answerlines.h"

#include <algorithm>

namespace {

// The names terminals and the ASCII standard give the C0 controls.
constexpr const char16_t *kC0Names[32] = {
    u"NUL", u"SOH", u"STX", u"ETX", u"EOT", u"ENQ", u"ACK", u"BEL", u"BS",  u"HT",  u"LF",
    u"VT",  u"FF",  u"CR",  u"SO",  u"SI",  u"DLE", u"DC1", u"DC2", u"DC3", u"DC4", u"NAK",
    u"SYN", u"ETB", u"CAN", u"EM",  u"SUB", u"ESC", u"FS",  u"GS",  u"RS",  u"US",
};

} // namespace

AnswerLines::AnswerLines() { m_lines.emplace_back(); }

QString AnswerLines::controlName(QChar c)
{
    // An unsigned code unit, so the table index below cannot be negative: 0x1B gives ESC, 0x81
    // gives x81.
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

void AnswerLines::add(const QString &text, Style style, char16_t control)
{
    // A piece that is just a line feed brings empty text on both sides of it, which must leave no
    // empty span.
    if (text.isEmpty())
        return;
    Line &line = m_lines.back();
    // Two names side by side are two spans, or a run of them could not be told apart.
    if (!line.spans.empty() && line.spans.back().style == style && !isControl(style))
        line.spans.back().length += int(text.size());
    else
        line.spans.push_back({int(line.text.size()), int(text.size()), style, control});
    line.text += text;
}

void AnswerLines::endLine() { m_lines.emplace_back(); }

void AnswerLines::dropFirst(int lines)
{
    // The open line stays: with 3 lines, dropping 5 drops 2.
    lines = std::min(lines, count() - 1);
    if (lines > 0)
        m_lines.erase(m_lines.begin(), m_lines.begin() + lines);
}

void AnswerLines::setRefused(int line) { m_lines[std::size_t(line)].refused = true; }

void AnswerLines::clear()
{
    m_lines.clear();
    m_lines.emplace_back();
}

AnswerLines::Position AnswerLines::positionAt(int offset) const
{
    int line = 0;
    for (const Line &each : m_lines) {
        const int length = int(each.text.size());
        // A line's end still belongs to it, hence <=. With lines AB and C, offset 2 is the end of
        // AB, 3 is the start of C, and 5 lies past the text and gives the end.
        if (offset <= length)
            return {line, std::max(0, offset)};
        offset -= length + 1;
        ++line;
    }
    return end();
}

int AnswerLines::offsetOf(Position position) const
{
    int offset = 0;
    for (int line = 0; line < position.line && line < count(); ++line)
        offset += int(at(line).text.size()) + 1;
    return offset + position.column;
}

int AnswerLines::characterCount() const { return offsetOf(end()); }

QString AnswerLines::text(Position from, Position to) const
{
    QString text;
    from = std::max(from, start());
    to = std::min(to, end());
    for (int index = from.line; index <= to.line; ++index) {
        if (index > from.line)
            text += u'\n'; // the end of the line before, taken whole
        const Line &line = at(index);
        const int begin = index == from.line ? from.column : 0;
        const int stop = index == to.line ? to.column : int(line.text.size());
        for (const Span &span : line.spans) {
            // What the span shares with the wanted stretch; an overlap of one letter is enough to
            // give a control's whole name.
            const int first = std::max(begin, span.start);
            const int last = std::min(stop, span.start + span.length);
            if (first >= last)
                continue;
            if (!isControl(span.style)) {
                text += QStringView(line.text).mid(first, last - first);
                continue;
            }
            text += u'\u27E8' + controlName(QChar(span.control)) + u'\u27E9';
        }
    }
    return text;
}

QString AnswerLines::shownText() const
{
    QString text;
    for (const Line &line : m_lines) {
        if (&line != &m_lines.front())
            text += u'\n';
        text += line.text;
    }
    return text;
}
