#pragma once

#include "app/answerlines.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>

#include <array>
#include <deque>
#include <optional>
#include <vector>

class QMenu;

// The answer display's widget: the lines kept, of which it lays out and paints only the rows in
// sight. A line longer than the display wraps, after blanks where it can; the scroll bar counts
// rows. While the reader is at the end it follows new lines; elsewhere what they read stays put,
// also while the oldest lines go. Text is selected with the mouse or with Shift and the keys that
// move, and copied as "Save answers…" writes it, so that a control's name copied elsewhere still
// reads as the byte and not as the letters.
class AnswerView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int Margin = 4; // around the text, in pixels

    // One piece of an edit: text that may hold line ends, in one style.
    struct Piece {
        QString text;
        AnswerLines::Style style = AnswerLines::Style::Plain;
        char16_t control = 0;
    };
    // How a piece is drawn; no background where `background` is invalid.
    struct Look {
        QColor foreground;
        QColor background;
        bool bold = false;
        bool italic = false;
    };

    explicit AnswerView(QWidget *parent = nullptr);
    ~AnswerView() override;

    const AnswerLines &lines() const { return m_lines; }
    void setMaxLines(int lines) { m_maxLines = lines; }

    // One edit: adds the pieces at the end, drops the oldest lines beyond the bound, and keeps the
    // reader where they were unless they were at the end.
    void append(const std::vector<Piece> &pieces);
    void markRefused(int line);
    void clear();
    void showEnd();

    Look lookOf(AnswerLines::Style style, bool refusedLine) const;

    // The text as a plain-text copy reads: lines ended by LF, a no-break space as a blank.
    QString toPlainText() const;

    bool hasSelection() const { return m_anchor != m_caret; }
    void setSelection(AnswerLines::Position anchor, AnswerLines::Position caret);
    void selectAll();
    // The selection as "Save answers…" writes it.
    QString selectedText() const;
    AnswerLines::Position selectionStart() const { return std::min(m_anchor, m_caret); }
    AnswerLines::Position selectionEnd() const { return std::max(m_anchor, m_caret); }
    void copy() const;

    // Copy and Select All, in the language Qt's own translations give the text views' menu.
    QMenu *createStandardContextMenu(const QPoint &position = {});

    // Where a point of the viewport falls, and the line shown there.
    AnswerLines::Position positionAt(QPoint point);
    int lineAt(QPoint point) { return positionAt(point).line; }
    // The rectangle of the character at `position`, on the viewport.
    QRect characterRect(AnswerLines::Position position);
    // Scrolls so that `position` is in sight.
    void ensureVisible(AnswerLines::Position position);

signals:
    // The lines changed: one signal an edit.
    void edited();
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    const QFont &fontOf(AnswerLines::Style style) const;
    const QFontMetricsF &metricsOf(AnswerLines::Style style) const;
    qreal charAdvance(AnswerLines::Style style, QChar c) const;
    qreal advance(const AnswerLines::Line &line, int from, int to) const;
    // The columns at which the rows of `line` begin; the first is 0.
    std::vector<int> rowStarts(const AnswerLines::Line &line) const;
    int rowCountOf(const AnswerLines::Line &line) const;
    void updateFonts();
    int rowHeight() const;
    // Lays out every line again (a new width or font), keeping the line read at the top.
    void relayout();
    void syncScrollBar(int value);
    int rowTop() const;
    int fullRows() const;
    int maximumRow() const;
    // The line shown at `row` of all rows, and the row of it.
    std::pair<int, int> lineOfRow(int row) const;
    int firstRowOf(int line) const;
    void moveCaret(AnswerLines::Position caret, bool select);
    void selectionMoved();
    void autoScroll();

    AnswerLines m_lines;
    int m_maxLines = 10000;
    std::deque<int> m_rowCounts; // each line's rows at the present width, once laid out
    int m_totalRows = 1;
    int m_room = 0; // the width the text takes
    bool m_laidOut = false;

    QFont m_fonts[3]; // plain, bold, slanted
    mutable std::optional<QFontMetricsF> m_metrics[3];
    static constexpr char16_t kCachedAdvances = 0x100;
    mutable std::array<qreal, kCachedAdvances> m_advances[3]; // by font; below 0 until measured
    mutable QHash<char16_t, qreal> m_otherAdvances[3];
    mutable int m_rowHeight = 0; // 0 until measured
    mutable int m_ascent = 0;

    AnswerLines::Position m_anchor;
    AnswerLines::Position m_caret;
    bool m_selecting = false;
    QPoint m_dragPoint;
    QBasicTimer m_dragScroll;
};
