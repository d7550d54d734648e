#include "app/answerdisplay.h"

#include "i18n/cp1252.h"
#include "modem/resultcode.h"

#include <QFontMetrics>

namespace {

constexpr int kColumns = 132;
constexpr qreal kSmallestPointSize = 6;

// How far back a refusal is looked for: a code is shown before or with the bytes that decide it.
constexpr int RefusalSearchLines = 50;
constexpr qsizetype MaxUnshownRefusals = 8;

} // namespace

AnswerDisplay::AnswerDisplay(AnswerView *view, int maxLines)
    : m_view(view)
    , m_maxLines(maxLines)
{
    m_view->setMaxLines(maxLines);
    m_column = int(m_view->lines().last().text.size());
}

void AnswerDisplay::fitFont(QFont font, const QString &line)
{
    const int room = m_view->viewport()->width() - 2 * AnswerView::Margin;
    while (font.pointSizeF() > kSmallestPointSize && QFontMetrics(font, m_view).horizontalAdvance(line) > room)
        font.setPointSizeF(qMax(kSmallestPointSize, font.pointSizeF() - 0.5));
    m_view->setFont(font);
}

void AnswerDisplay::add(Pieces &pieces, QStringView text, Style style, char16_t control)
{
    if (!pieces.empty() && pieces.back().style == style && !AnswerLines::isControl(style))
        pieces.back().text += text;
    else
        pieces.push_back({text.toString(), style, control});
}

void AnswerDisplay::show(Pieces &pieces, QChar c, Style style, bool wrap)
{
    const QString name = controlName(c);
    const int width = name.isEmpty() ? 1 : int(name.size());
    // A terminal wraps here; very long lines would make every edit slow. A name is never cut.
    if (wrap && m_column > 0 && m_column + width > kColumns) {
        add(pieces, u"\n"_qs, Style::Plain);
        m_column = 0;
        m_afterName = false;
    }
    if (name.isEmpty()) {
        add(pieces, QStringView(&c, 1), style); // no string of its own for each character of a flood
        m_afterName = false;
    } else {
        m_deeperName = m_afterName && !m_deeperName;
        add(pieces, name, m_deeperName ? Style::DeeperControl : Style::Control, c.unicode());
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
    for (const QChar c : Cp1252::decode(bytes)) {
        if (c == u'\r' || c == u'\n') {
            if (!endsLine(c))
                continue;
            if (!m_clearedMidLine)
                add(pieces, u"\n"_qs, Style::Plain);
            m_clearedMidLine = false; // the cleared line ends here, with nothing of it to show
            m_column = 0;
            m_afterName = false;
            continue;
        }
        m_lineEnd = LineEnd::None;
        m_clearedMidLine = false;
        show(pieces, c, Style::Plain, true);
    }
    if (pieces.empty())
        return; // only the rest of a line end that an earlier batch showed
    m_view->append(pieces);
    for (qsizetype i = 0; i < m_unshownRefusals.size();) {
        if (markShownRefusal(m_unshownRefusals.at(i)))
            m_unshownRefusals.removeAt(i);
        else
            ++i;
    }
}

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
    const AnswerLines &lines = m_view->lines();
    // The last line is the one still open: a code is read only once its line has ended.
    for (int i = 0, line = lines.count() - 2; i < RefusalSearchLines && line >= 0; ++i, --line) {
        if (lines.at(line).refused)
            return false; // the latest refusal shown is marked: this code is still to come
        // A control shows by its name; the NULs a modem sends around a code are no part of it.
        QString shown = lines.text({line, 0}, {line, int(lines.at(line).text.size())});
        shown.remove(u"\u27E8NUL\u27E9"_qs);
        const Modem::ResultLine result = Modem::classifyLine(Cp1252::encode(shown));
        if (result.kind == Modem::ResultLine::Kind::Text || result.accepted || result.code != code)
            continue;
        m_view->markRefused(line);
        return true;
    }
    return false;
}

void AnswerDisplay::appendNote(const QString &note, Note kind)
{
    Pieces pieces;
    if (m_column > 0)
        add(pieces, u"\n"_qs, Style::Plain);
    for (const QChar c : note)
        show(pieces, c, kind == Note::Problem ? Style::Problem : Style::Own, false);
    add(pieces, u"\n"_qs, Style::Plain);
    m_column = 0; // a CR before it keeps its LF, which ends no line of its own
    m_afterName = false;
    m_view->append(pieces);
}

void AnswerDisplay::appendSeparator(const QString &line)
{
    Pieces pieces;
    if (m_column > 0)
        add(pieces, u"\n"_qs, Style::Plain);
    for (const QChar c : line)
        show(pieces, c, Style::Own, false);
    add(pieces, u"\n"_qs, Style::Plain);
    // What comes next is another modem's: nothing of the last one's line end is still to come.
    m_column = 0;
    m_lineEnd = LineEnd::None;
    m_clearedMidLine = false;
    m_afterName = false;
    m_view->append(pieces);
}

void AnswerDisplay::showEnd() { m_view->showEnd(); }

void AnswerDisplay::clear()
{
    m_clearedMidLine = m_clearedMidLine || m_column > 0;
    m_column = 0;
    m_afterName = false;
    m_view->clear();
}

QString AnswerDisplay::text() const
{
    const AnswerLines &lines = m_view->lines();
    return lines.text(lines.start(), lines.end());
}
