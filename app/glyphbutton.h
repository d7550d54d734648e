#pragma once

#include <QPushButton>

// A push button whose glyph stands `margin` pixels from its left edge, the caption centred in the
// rest. Once its step has been carried out ("done") the glyph moves to the right edge. A negative
// margin centres glyph and caption together, as a plain push button does.
class GlyphButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(int margin READ margin WRITE setMargin)
    Q_PROPERTY(bool done READ isDone WRITE setDone)

public:
    explicit GlyphButton(QWidget *parent = nullptr);

    int margin() const { return m_margin; }
    void setMargin(int margin);
    bool isDone() const { return m_done; }
    void setDone(bool done);

    // Room for the caption beside the glyph, and the font that makes the caption fit into it:
    // the button's own, or a smaller one for a long caption.
    QRect captionRect() const;
    QFont captionFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_margin = -1;
    bool m_done = false;
};
