#pragma once

#include <QHash>
#include <QIcon>
#include <QPushButton>

// A push button whose glyph stands `margin` pixels from its left edge, the caption centred in the
// rest. A step button has a look besides: not done (its own icon, on the left), or where the
// modem's answers put the step (accepted, refused, not answered), each with a glyph of its own on
// the right edge. A negative margin centres glyph and caption together, as a plain push button does.
class GlyphButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(int margin READ margin WRITE setMargin)
    Q_PROPERTY(bool done READ isDone WRITE setDone)

public:
    enum class Look { NotDone, Accepted, Refused, NotAnswered };
    Q_ENUM(Look)

    explicit GlyphButton(QWidget *parent = nullptr);

    int margin() const { return m_margin; }
    void setMargin(int margin);
    // Done: accepted.
    bool isDone() const { return m_look == Look::Accepted; }
    void setDone(bool done) { setLook(done ? Look::Accepted : Look::NotDone); }
    Look look() const { return m_look; }
    void setLook(Look look);
    // The glyph of a look other than NotDone (which shows the button's icon).
    void setLookGlyph(Look look, const QIcon &glyph);

    // Room for the caption beside the glyph, and the font that makes the caption fit into it:
    // the button's own, or a smaller one for a long caption.
    QRect captionRect() const;
    QFont captionFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon shownGlyph() const;

    int m_margin = -1;
    Look m_look = Look::NotDone;
    QHash<Look, QIcon> m_lookGlyphs;
};
