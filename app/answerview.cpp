/*
 * Paints the kept lines wrapped to the viewport's width and lets the user scroll, select and copy
 * them. The scroll bar counts rows, not pixels: a row count for each line and their sum turn its
 * value into a line and a row of it. New text changes the lines first, then the counts, then the
 * scroll bar, whose range comes from the sum. The first layout waits until the view is sized,
 * painted or asked for a place. Painting, wrapping and finding the place under the mouse add up
 * the same cached character widths, so they agree on where a character is.
 */
#include "app/answerview.h"

#include "app/answerviewaccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

using Style = AnswerLines::Style;
using Position = AnswerLines::Position;

namespace {

enum FontIndex { PlainFont, BoldFont, SlantedFont };

constexpr int kDragScrollMs = 50;
constexpr QColor kProblemRed(0xB3, 0x26, 0x1E); // the refused glyph's red

FontIndex fontIndexOf(Style style)
{
    switch (style) {
    case Style::Control:
    case Style::DeeperControl:
        return BoldFont; // bold keeps the cell width of a fixed-pitch font
    case Style::Own:
    case Style::Problem:
        return SlantedFont;
    case Style::Plain:
        break;
    }
    return PlainFont;
}

// What the scroll bar shows: a change of value or range that leaves it so needs no repaint. With
// thousands of lines, following the end, that is nearly every batch.
struct BarLook {
    QRect slider;
    bool atMinimum = false;
    bool atMaximum = false;
    bool operator==(const BarLook &other) const
    {
        return slider == other.slider && atMinimum == other.atMinimum && atMaximum == other.atMaximum;
    }
};

// Takes the range, page step and value as arguments because the look is also needed for values the
// bar does not hold yet.
BarLook barLookOf(const QScrollBar *bar, int maximum, int pageStep, int value)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = maximum;
    option.pageStep = pageStep;
    option.singleStep = bar->singleStep();
    option.sliderPosition = value;
    option.sliderValue = value;
    option.upsideDown = bar->invertedAppearance();
    return {bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar),
            value == option.minimum, value == maximum};
}

bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

} // namespace

AnswerView::AnswerView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    AnswerViewAccessible::install();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // Every pixel is painted below: nothing behind the display is repainted for a batch.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    // Opaque too, so that the scroll bar's repaint stops here instead of repainting the group box
    // and the window behind it.
    setAutoFillBackground(true);
    m_rowCounts.push_back(1);
    verticalScrollBar()->setSingleStep(1);
    updateFonts();
}

AnswerView::~AnswerView() = default;

// --- the lines ------------------------------------------------------------------------------

void AnswerView::append(const std::vector<Piece> &pieces)
{
    QScrollBar *bar = verticalScrollBar();
    const int shownFrom = bar->value();
    // Read before the lines change, as the maximum grows with them. With 100 rows of which 24 fit
    // the maximum is 76: a bar at 76 goes on to the new end, a bar at 30 stays with the text it
    // shows.
    const bool followEnd = shownFrom >= maximumRow();
    const int openLine = m_lines.count() - 1;
    const int offsetBefore = QAccessible::isActive() ? m_lines.characterCount() : 0;
    QString added;
    for (const Piece &piece : pieces) {
        if (QAccessible::isActive())
            added += piece.text;
        qsizetype from = 0;
        // With <= a piece that ends in a line feed goes round once more with empty text, which add
        // ignores. For AB, a line feed and C, the rounds add AB, end the line, and add C to the
        // new one.
        while (from <= piece.text.size()) {
            qsizetype end = piece.text.indexOf(u'\n', from);
            if (end < 0)
                end = piece.text.size();
            m_lines.add(piece.text.mid(from, end - from), piece.style, piece.control);
            if (end == piece.text.size())
                break;
            m_lines.endLine();
            from = end + 1;
        }
    }
    // The open line may have grown, and new lines follow it.
    if (m_laidOut) {
        for (int line = openLine; line < m_lines.count(); ++line) {
            const int rows = rowCountOf(m_lines.at(line));
            if (line < int(m_rowCounts.size())) {
                m_totalRows += rows - m_rowCounts[std::size_t(line)];
                m_rowCounts[std::size_t(line)] = rows;
            } else {
                m_rowCounts.push_back(rows);
                m_totalRows += rows;
            }
        }
    }
    int droppedRows = 0;
    // The limit counts the open line too. Lines are dropped after they were counted above, so that
    // the front entries of the counts belong to the lines that go.
    if (const int excess = m_lines.count() - m_maxLines; excess > 0) {
        m_lines.dropFirst(excess);
        if (m_laidOut) {
            for (int i = 0; i < excess; ++i) {
                droppedRows += m_rowCounts.front();
                m_rowCounts.pop_front();
            }
            m_totalRows -= droppedRows;
        }
        // The selection stays on its text: with 3 lines dropped, {5, 2} becomes {2, 2}, and an end
        // that was in a dropped line moves to the start of what is left.
        for (Position *position : {&m_anchor, &m_caret})
            *position = position->line >= excess ? Position{position->line - excess, position->column} : Position{};
    }
    // A reader at row 30 is put at row 25 when 5 rows were dropped, and so sees the same text; if
    // that text itself is gone, the oldest row left shows.
    if (followEnd)
        syncScrollBar(maximumRow());
    else
        syncScrollBar(std::max(0, shownFrom - droppedRows));
    viewport()->update();
    if (QAccessible::isActive() && !added.isEmpty()) {
        QAccessibleTextInsertEvent event(this, offsetBefore, added);
        QAccessible::updateAccessibility(&event);
    }
    emit edited();
}

void AnswerView::markRefused(int line)
{
    // A mark changes colours and no widths, so the row counts hold and a repaint is enough.
    m_lines.setRefused(line);
    viewport()->update();
}

void AnswerView::clear()
{
    m_lines.clear();
    // An empty line takes one row at any width, so these counts need no layout. They are set
    // before the scroll bar is, as its maximum is worked out from the sum.
    m_rowCounts.assign(1, 1);
    m_totalRows = 1;
    m_anchor = m_caret = {};
    syncScrollBar(0);
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::TextUpdated);
        QAccessible::updateAccessibility(&event);
    }
    emit edited();
}

void AnswerView::showEnd() { syncScrollBar(maximumRow()); }

// Gives control names as bare letters and no-break spaces as blanks, unlike selectedText, which
// keeps the no-break space and puts names in brackets.
QString AnswerView::toPlainText() const { return m_lines.shownText().replace(QChar::Nbsp, u' '); }

// --- looks and layout -----------------------------------------------------------------------

AnswerView::Look AnswerView::lookOf(Style style, bool refusedLine) const
{
    Look look;
    look.foreground = palette().text().color();
    switch (style) {
    case Style::Plain:
        break;
    case Style::Control:
    case Style::DeeperControl:
        // Dark on amber, as no answer text is shown: the name reads as one character, never as
        // letters the modem sent. Of two names side by side the second is on a deeper amber, or
        // x81x8D would read as one.
        look.background = style == Style::DeeperControl ? QColor(0xF5, 0xB9, 0x4F) : QColor(0xFF, 0xDD, 0x88);
        look.foreground = QColor(0x7A, 0x2E, 0x00);
        look.bold = true;
        break;
    case Style::Own: // grey and slanted: the program's own line, never taken for one the modem sent
        look.foreground = QColor(0x70, 0x70, 0x70);
        look.italic = true;
        break;
    case Style::Problem:
        look.foreground = kProblemRed;
        look.italic = true;
        break;
    }
    if (refusedLine)
        look.foreground = kProblemRed;
    return look;
}

const QFont &AnswerView::fontOf(Style style) const { return m_fonts[fontIndexOf(style)]; }
// Measured when first needed: a bold or slanted face is loaded only once a name or a note shows.
const QFontMetricsF &AnswerView::metricsOf(Style style) const
{
    std::optional<QFontMetricsF> &metrics = m_metrics[fontIndexOf(style)];
    if (!metrics)
        metrics.emplace(fontOf(style), viewport());
    return *metrics;
}

// Drops what was measured with the old fonts: -1 and 0 stand for a width and a row height not yet
// measured. The row counts are left as they were, so once the lines are laid out a new layout has
// to follow.
void AnswerView::updateFonts()
{
    m_fonts[PlainFont] = font();
    m_fonts[BoldFont] = font();
    m_fonts[BoldFont].setBold(true);
    m_fonts[SlantedFont] = font();
    m_fonts[SlantedFont].setItalic(true);
    for (std::optional<QFontMetricsF> &metrics : m_metrics)
        metrics.reset();
    for (auto &advances : m_advances)
        advances.fill(-1);
    for (auto &advances : m_otherAdvances)
        advances.clear();
    m_rowHeight = 0;
}

int AnswerView::rowHeight() const
{
    // Sets the ascent along with the height, so m_ascent may be read only after a call of this.
    // The height is at least 1 because rows are found by dividing by it.
    if (m_rowHeight == 0) {
        const QFontMetrics metrics(font(), viewport());
        m_rowHeight = std::max(1, metrics.height());
        m_ascent = metrics.ascent();
    }
    return m_rowHeight;
}

// Each character's width, measured once: a modem flooding the line brings thousands of characters a
// poll, and shaping each line of them anew, to learn widths a fixed-pitch font keeps, would cost
// more than everything else the poll does.
qreal AnswerView::charAdvance(Style style, QChar c) const
{
    const int index = fontIndexOf(style);
    const char16_t u = c.unicode();
    if (u < kCachedAdvances) {
        qreal &width = m_advances[index][u];
        if (width < 0)
            width = metricsOf(style).horizontalAdvance(c);
        return width;
    }
    auto found = m_otherAdvances[index].constFind(u);
    if (found == m_otherAdvances[index].constEnd())
        found = m_otherAdvances[index].insert(u, metricsOf(style).horizontalAdvance(c));
    return *found;
}

qreal AnswerView::advance(const AnswerLines::Line &line, int from, int to) const
{
    qreal width = 0;
    for (const AnswerLines::Span &span : line.spans) {
        const int first = std::max(from, span.start);
        const int last = std::min(to, span.start + span.length);
        for (int i = first; i < last; ++i)
            width += charAdvance(span.style, line.text.at(i));
    }
    return width;
}

int AnswerView::rowCountOf(const AnswerLines::Line &line) const { return int(rowStarts(line).size()); }

// Gives the column at which each row begins. With room for 8 characters of equal width, "hello
// world" overflows at the r, column 8; the row breaks after the blank, at 6, and the result is {0,
// 6}.
std::vector<int> AnswerView::rowStarts(const AnswerLines::Line &line) const
{
    // Even an empty line has one row; painting and the row arithmetic count on at least one.
    std::vector<int> starts{0};
    const int length = int(line.text.size());
    int rowStart = 0;
    int afterBlank = -1; // where a row may begin after blanks
    qreal x = 0;
    std::size_t spanIndex = 0;
    for (int i = 0; i < length; ++i) {
        while (spanIndex + 1 < line.spans.size() && line.spans[spanIndex].start + line.spans[spanIndex].length <= i)
            ++spanIndex;
        const AnswerLines::Span &span = line.spans[spanIndex];
        const QChar c = line.text.at(i);
        const qreal width = charAdvance(span.style, c);
        if (c.isSpace()) { // blanks may run past the edge, as in any text view
            x += width;
            afterBlank = i + 1;
            continue;
        }
        // The second condition keeps at least one character on a row, even one wider than the
        // room.
        if (x + width > m_room && i > rowStart) {
            int next = afterBlank > rowStart ? afterBlank : i;
            // A control's name is never cut.
            if (AnswerLines::isControl(span.style) && next > span.start && span.start > rowStart)
                next = span.start;
            // A name that already begins the row and is still too wide does break, as going back
            // to its start would give the same row again.
            starts.push_back(next);
            rowStart = next;
            afterBlank = -1;
            // What stood between the break and this character has moved to the new row: in the
            // example above the w and the o, so the r is added to a width of two.
            x = advance(line, rowStart, i);
        }
        x += width;
    }
    return starts;
}

// Where the row at the scroll bar's value begins: the margin is above the first line only, as in
// Qt's text views.
int AnswerView::rowTop() const { return verticalScrollBar()->value() > 0 ? 0 : Margin; }

// Whole rows only: 392 pixels between the margins and rows of 16 make 24. At least 1, so that a
// page is a step even in a display lower than one row.
int AnswerView::fullRows() const { return std::max(1, (viewport()->height() - 2 * Margin) / rowHeight()); }

// The top row at which the last row just fits in whole; 0 when all rows fit.
int AnswerView::maximumRow() const { return std::max(0, m_totalRows - fullRows()); }

void AnswerView::relayout()
{
    // Both are read while the old counts still stand: whether the end is shown, and which line is
    // at the top. A row number alone would point at other text once lines wrap elsewhere.
    const bool followEnd = verticalScrollBar()->value() >= maximumRow();
    const auto [topLine, topRow] = lineOfRow(verticalScrollBar()->value());
    m_room = std::max(1, viewport()->width() - 2 * Margin);
    m_rowCounts.clear();
    m_totalRows = 0;
    for (int line = 0; line < m_lines.count(); ++line) {
        m_rowCounts.push_back(rowCountOf(m_lines.at(line)));
        m_totalRows += m_rowCounts.back();
    }
    m_laidOut = true;
    // Back to the line that was at the top. If its third row was there and it now takes two,
    // topRow 2 is cut to 1, its last row.
    syncScrollBar(followEnd ? maximumRow()
                            : firstRowOf(topLine) + std::min(topRow, m_rowCounts[std::size_t(topLine)] - 1));
    viewport()->update();
}

// Sets page step, range and value from the current row counts, which must be up to date. The value
// is clamped here, so callers may pass one beyond either end, as a page step near the end does.
void AnswerView::syncScrollBar(int value)
{
    QScrollBar *bar = verticalScrollBar();
    const int maximum = maximumRow();
    const int pageStep = fullRows();
    value = std::clamp(value, 0, maximum);
    if (bar->maximum() == maximum && bar->pageStep() == pageStep && bar->value() == value)
        return;
    const bool sameLook = bar->isVisible()
                          && barLookOf(bar, bar->maximum(), bar->pageStep(), bar->value())
                                 == barLookOf(bar, maximum, pageStep, value);
    // Changed without the repaint that would show nothing new; still a scroll bar that tells the
    // right range to whoever asks it.
    const bool wasDisabled = bar->testAttribute(Qt::WA_UpdatesDisabled);
    if (sameLook)
        bar->setAttribute(Qt::WA_UpdatesDisabled, true);
    bar->setPageStep(pageStep);
    bar->setRange(0, maximum);
    // After the range: the bar cuts a value to its present maximum, so with a maximum going from
    // 76 to 81, a value of 81 set first would end as 76.
    bar->setValue(value);
    if (sameLook)
        bar->setAttribute(Qt::WA_UpdatesDisabled, wasDisabled);
}

// Turns a row of the whole display into a line and a row of that line, searching from the nearer
// end. With counts 2, 1, 3, row 4 is in the second half: the last line begins at row 3, so the
// result is {2, 1}. Row 1 is found from the front as {0, 1}.
std::pair<int, int> AnswerView::lineOfRow(int row) const
{
    if (row >= m_totalRows / 2) { // following the end, the rows shown are the last ones
        int rows = m_totalRows;
        for (int line = int(m_rowCounts.size()) - 1; line >= 0; --line) {
            rows -= m_rowCounts[std::size_t(line)];
            if (row >= rows)
                return {line, row - rows};
        }
        return {0, 0};
    }
    for (int line = 0; line < int(m_rowCounts.size()); ++line) {
        if (row < m_rowCounts[std::size_t(line)])
            return {line, row};
        row -= m_rowCounts[std::size_t(line)];
    }
    return {int(m_rowCounts.size()) - 1, std::max(0, m_rowCounts.back() - 1)};
}

int AnswerView::firstRowOf(int line) const
{
    int row = 0;
    for (int i = 0; i < line && i < int(m_rowCounts.size()); ++i)
        row += m_rowCounts[std::size_t(i)];
    return row;
}

// --- painting -------------------------------------------------------------------------------

void AnswerView::paintEvent(QPaintEvent *event)
{
    if (!m_laidOut)
        relayout();
    QPainter painter(viewport());
    const int height = rowHeight();
    const int ascent = m_ascent;
    const QColor base = palette().base().color();
    painter.fillRect(event->rect(), base);
    const QColor highlight = palette().highlight().color();
    const QColor highlighted = palette().highlightedText().color();
    const Position selectionFrom = selectionStart();
    const Position selectionTo = selectionEnd();
    auto [line, row] = lineOfRow(verticalScrollBar()->value());
    const int bottom = std::min(event->rect().bottom() + 1, viewport()->height());
    for (int y = rowTop(); line < m_lines.count() && y < bottom; ++line, row = 0) {
        const AnswerLines::Line &shown = m_lines.at(line);
        const std::vector<int> starts = rowStarts(shown);
        for (; row < int(starts.size()) && y < bottom; ++row, y += height) {
            if (y + height <= event->rect().top())
                continue;
            if (shown.refused)
                painter.fillRect(QRect(0, y, viewport()->width(), height), QColor(0xFB, 0xE3, 0xE1));
            const int rowFrom = starts[std::size_t(row)];
            const int rowTo = row + 1 < int(starts.size()) ? starts[std::size_t(row) + 1] : int(shown.text.size());
            // The selected columns of this row.
            const int selectedFrom = Position{line, rowFrom} < selectionFrom
                                         ? (selectionFrom.line == line ? selectionFrom.column : rowTo)
                                         : rowFrom;
            const int selectedTo = selectionTo.line > line ? rowTo : (selectionTo.line == line ? selectionTo.column : rowFrom);
            qreal x = Margin;
            for (const AnswerLines::Span &span : shown.spans) {
                const int spanFrom = std::max(rowFrom, span.start);
                const int spanTo = std::min(rowTo, span.start + span.length);
                if (spanFrom >= spanTo)
                    continue;
                const Look look = lookOf(span.style, shown.refused);
                painter.setFont(fontOf(span.style));
                // Split where the selection begins and ends.
                int cuts[4] = {spanFrom, std::clamp(selectedFrom, spanFrom, spanTo), std::clamp(selectedTo, spanFrom, spanTo),
                               spanTo};
                if (cuts[2] < cuts[1])
                    cuts[2] = cuts[1];
                for (int piece = 0; piece < 3; ++piece) {
                    if (cuts[piece] >= cuts[piece + 1])
                        continue;
                    const QString text = shown.text.mid(cuts[piece], cuts[piece + 1] - cuts[piece]);
                    // The next piece starts where the cached widths put it, not where the drawn
                    // text ended, so that it stands where positionAt looks for it.
                    const qreal width = advance(shown, cuts[piece], cuts[piece + 1]);
                    const bool selected = piece == 1;
                    const QColor background = selected ? highlight : look.background;
                    if (background.isValid())
                        painter.fillRect(QRectF(x, y, width, height), background);
                    painter.setPen(selected ? highlighted : look.foreground);
                    painter.drawText(QPointF(x, y + ascent), text);
                    x += width;
                }
            }
            // A selected line end shows as a blank's width.
            if (row + 1 == int(starts.size()) && Position{line, rowTo} < selectionTo
                && !(Position{line, rowTo} < selectionFrom))
                painter.fillRect(QRectF(x, y, charAdvance(Style::Plain, u' '), height), highlight);
        }
    }
}

void AnswerView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Wrapping depends on the width alone. A new height changes how many rows fit, which needs the
    // bar's range and page step again but no line measured.
    if (!m_laidOut || m_room != std::max(1, viewport()->width() - 2 * Margin))
        relayout();
    else
        syncScrollBar(verticalScrollBar()->value());
}

void AnswerView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The old widths go first, or relayout would wrap with them.
        updateFonts();
        if (m_laidOut)
            relayout();
    }
}

// The bar moves in rows and the top margin shows at row 0 only, so a step is not always the same
// distance in pixels; the whole viewport is painted again.
void AnswerView::scrollContentsBy(int, int) { viewport()->update(); }

// --- selecting ------------------------------------------------------------------------------

Position AnswerView::positionAt(QPoint point)
{
    if (!m_laidOut)
        relayout();
    const int row = verticalScrollBar()->value() + std::max(0, (point.y() - rowTop())) / rowHeight();
    // Below the text. lineOfRow would name a row that its line does not have, and the index into
    // starts would run past the end.
    if (row >= m_totalRows)
        return m_lines.end();
    const auto [line, rowOfLine] = lineOfRow(row);
    const AnswerLines::Line &shown = m_lines.at(line);
    const std::vector<int> starts = rowStarts(shown);
    const int from = starts[std::size_t(rowOfLine)];
    const int to = rowOfLine + 1 < int(starts.size()) ? starts[std::size_t(rowOfLine) + 1] : int(shown.text.size());
    qreal x = Margin;
    for (int column = from; column < to; ++column) {
        const qreal width = advance(shown, column, column + 1);
        // The nearer side of the character wins: with characters 10 wide, a point 14 from the
        // margin passes column 0, as 14 is not under 5, and stops at column 1, as 14 is under 15.
        if (point.x() < x + width / 2)
            return {line, column};
        x += width;
    }
    // Right of the row's text. On a wrapped row this is the column where the next row begins, and
    // characterRect places it there.
    return {line, to};
}

QRect AnswerView::characterRect(Position position)
{
    if (!m_laidOut)
        relayout();
    const AnswerLines::Line &shown = m_lines.at(position.line);
    const std::vector<int> starts = rowStarts(shown);
    int row = 0;
    while (row + 1 < int(starts.size()) && starts[std::size_t(row) + 1] <= position.column)
        ++row;
    const int y = rowTop() + (firstRowOf(position.line) + row - verticalScrollBar()->value()) * rowHeight();
    const qreal x = Margin + advance(shown, starts[std::size_t(row)], position.column);
    // The place at a line's end has no character and gets a blank's width, as a selected line end
    // does when painted.
    const qreal width = position.column < shown.text.size() ? advance(shown, position.column, position.column + 1)
                                                            : charAdvance(Style::Plain, u' ');
    return QRectF(x, y, width, rowHeight()).toAlignedRect();
}

void AnswerView::ensureVisible(Position position)
{
    if (!m_laidOut)
        relayout();
    const std::vector<int> starts = rowStarts(m_lines.at(position.line));
    int row = firstRowOf(position.line);
    for (std::size_t i = 1; i < starts.size() && starts[i] <= position.column; ++i)
        ++row;
    const int top = verticalScrollBar()->value();
    // Scrolls no further than needed: with the top at 10 and 24 full rows, 10 to 33 show, and row
    // 40 moves the top to 17, which makes it the last.
    if (row < top)
        syncScrollBar(row);
    else if (row >= top + fullRows())
        syncScrollBar(row - fullRows() + 1);
}

void AnswerView::setSelection(Position anchor, Position caret)
{
    // The line is put in range first, as the limit of the column is that line's length.
    const auto valid = [this](Position p) {
        p.line = std::clamp(p.line, 0, m_lines.count() - 1);
        p.column = std::clamp(p.column, 0, int(m_lines.at(p.line).text.size()));
        return p;
    };
    m_anchor = valid(anchor);
    m_caret = valid(caret);
    selectionMoved();
}

void AnswerView::selectAll() { setSelection(m_lines.start(), m_lines.end()); }

QString AnswerView::selectedText() const { return m_lines.text(selectionStart(), selectionEnd()); }

void AnswerView::copy() const
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

// To be called once both ends are set, as it reads them to report the selection. The offsets are
// worked out only while accessibility is active, since each walks the lines before it.
void AnswerView::selectionMoved()
{
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextSelectionEvent event(this, m_lines.offsetOf(selectionStart()), m_lines.offsetOf(selectionEnd()));
        event.setCursorPosition(m_lines.offsetOf(m_caret));
        QAccessible::updateAccessibility(&event);
    }
    emit selectionChanged();
}

void AnswerView::moveCaret(Position caret, bool select)
{
    if (!select)
        m_anchor = caret;
    m_caret = caret;
    ensureVisible(caret);
    selectionMoved();
}

QMenu *AnswerView::createStandardContextMenu(const QPoint &)
{
    // The entries of Qt's own text views, by their names and in Qt's translations.
    auto *menu = new QMenu(this);
    // What follows the tab is shown as the key and binds nothing: the keys themselves are handled
    // in keyPressEvent.
    QAction *copyAction = menu->addAction(QIcon::fromTheme(QStringLiteral("edit-copy")),
                                          QCoreApplication::translate("QWidgetTextControl", "&Copy") + u'\t'
                                              + QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
    copyAction->setObjectName(QStringLiteral("edit-copy"));
    copyAction->setEnabled(hasSelection());
    connect(copyAction, &QAction::triggered, this, &AnswerView::copy);
    menu->addSeparator();
    QAction *all = menu->addAction(QIcon::fromTheme(QStringLiteral("edit-select-all")),
                                   QCoreApplication::translate("QWidgetTextControl", "Select All") + u'\t'
                                       + QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText));
    all->setObjectName(QStringLiteral("select-all"));
    all->setEnabled(m_lines.characterCount() > 0);
    connect(all, &QAction::triggered, this, &AnswerView::selectAll);
    return menu;
}

// Without Shift the moving keys scroll and leave the selection alone; with Shift they move the
// caret and the anchor stays. Copy and Select All come first, matched by the platform's own key
// bindings.
void AnswerView::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    const bool select = event->modifiers() & Qt::ShiftModifier;
    const bool whole = event->modifiers() & Qt::ControlModifier;
    QScrollBar *bar = verticalScrollBar();
    Position caret = m_caret;
    const int lineLength = int(m_lines.at(caret.line).text.size());
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool page = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
        const bool up = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_Up;
        // Rows when scrolling, whole lines when selecting: the caret passes a wrapped line in one
        // step.
        const int step = (page ? fullRows() : 1) * (up ? -1 : 1);
        if (!select) {
            syncScrollBar(bar->value() + step);
            return;
        }
        caret.line = std::clamp(caret.line + step, 0, m_lines.count() - 1);
        // A shorter line cuts the column, and it stays cut: from column 20 through a line of 5 the
        // caret goes on at column 5.
        caret.column = std::min(caret.column, int(m_lines.at(caret.line).text.size()));
        break;
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool home = event->key() == Qt::Key_Home;
        if (!select) {
            syncScrollBar(home ? 0 : maximumRow());
            return;
        }
        if (whole)
            caret = home ? m_lines.start() : m_lines.end();
        else
            caret.column = home ? 0 : lineLength;
        break;
    }
    case Qt::Key_Left:
        if (!select)
            return QAbstractScrollArea::keyPressEvent(event);
        // Past a line's start the caret goes to the end of the line before, one step for the line
        // end.
        if (caret.column > 0)
            --caret.column;
        else if (caret.line > 0)
            caret = {caret.line - 1, int(m_lines.at(caret.line - 1).text.size())};
        break;
    case Qt::Key_Right:
        if (!select)
            return QAbstractScrollArea::keyPressEvent(event);
        if (caret.column < lineLength)
            ++caret.column;
        else if (caret.line + 1 < m_lines.count())
            caret = {caret.line + 1, 0};
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    moveCaret(caret, true);
}

void AnswerView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const Position at = positionAt(event->position().toPoint());
    // Shift keeps the old anchor and so stretches the selection; a plain click brings both ends
    // together and clears it.
    if (!(event->modifiers() & Qt::ShiftModifier))
        m_anchor = at;
    m_caret = at;
    m_selecting = true;
    m_dragPoint = event->position().toPoint();
    selectionMoved();
}

void AnswerView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selecting || !(event->buttons() & Qt::LeftButton))
        return QAbstractScrollArea::mouseMoveEvent(event);
    m_dragPoint = event->position().toPoint();
    const bool outside = m_dragPoint.y() < 0 || m_dragPoint.y() >= viewport()->height();
    // Started only when idle: a start at each mouse move would put off the tick for as long as the
    // mouse keeps moving.
    if (outside && !m_dragScroll.isActive())
        m_dragScroll.start(kDragScrollMs, this);
    else if (!outside)
        m_dragScroll.stop();
    // Outside, the height is held at the edge row while the column still follows the mouse.
    const Position at = positionAt(QPoint(m_dragPoint.x(), std::clamp(m_dragPoint.y(), 0, viewport()->height() - 1)));
    if (at != m_caret) {
        m_caret = at;
        selectionMoved();
    }
}

void AnswerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_selecting)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    m_selecting = false;
    m_dragScroll.stop();
    // The X11 way: what is selected with the mouse is there for a middle click.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void AnswerView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    // The word under the pointer, or a control's name whole.
    const Position at = positionAt(event->position().toPoint());
    const AnswerLines::Line &line = m_lines.at(at.line);
    int from = at.column;
    int to = at.column;
    for (const AnswerLines::Span &span : line.spans) {
        const int spanEnd = span.start + span.length;
        if (at.column < span.start || at.column >= spanEnd)
            continue;
        if (AnswerLines::isControl(span.style)) {
            from = span.start;
            to = spanEnd;
            break;
        }
        // A word ends where a name begins: the name's letters are no part of it.
        while (from > span.start && isWordCharacter(line.text.at(from - 1)))
            --from;
        // Both directions are searched, since a click on the right half of a letter gives the
        // column after it. In "CONNECT 9600" column 9 grows to 8 and 12, column 7 to 0 and 7.
        while (to < spanEnd && isWordCharacter(line.text.at(to)))
            ++to;
        break;
    }
    m_anchor = {at.line, from};
    m_caret = {at.line, to};
    // The button is still down: mouseReleaseEvent hands the word to the mouse selection only while
    // this is set.
    m_selecting = true;
    selectionMoved();
}

void AnswerView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_dragScroll.timerId())
        return QAbstractScrollArea::timerEvent(event);
    autoScroll();
}

void AnswerView::autoScroll()
{
    if (!m_selecting) {
        m_dragScroll.stop();
        return;
    }
    // The last point of the drag is used, as a mouse held still sends no moves.
    const int step = m_dragPoint.y() < 0 ? -1 : (m_dragPoint.y() >= viewport()->height() ? 1 : 0);
    if (step == 0) {
        m_dragScroll.stop();
        return;
    }
    // Before positionAt, which reads the bar: the caret then takes in the row just scrolled into
    // view.
    syncScrollBar(verticalScrollBar()->value() + step);
    const Position at
        = positionAt(QPoint(m_dragPoint.x(), step < 0 ? 0 : viewport()->height() - 1));
    if (at != m_caret) {
        m_caret = at;
        selectionMoved();
    }
}
