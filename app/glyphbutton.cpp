/*
 * Paints a push button whose glyph has a fixed place at one edge, with the caption centred in what
 * is left. The look picks the glyph and its side; captionRect() and captionFont() derive the
 * caption's room and size, and paintEvent() uses both.
 */
#include "app/glyphbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

GlyphButton::GlyphButton(QWidget *parent)
    : QPushButton(parent)
{ }

void GlyphButton::setMargin(int margin)
{
    m_margin = margin;
    update();
}

void GlyphButton::setLook(Look look)
{
    if (m_look == look)
        return;
    m_look = look;
    // Without a margin the style places the icon, so the layout direction is what moves the glyph
    // behind the caption.
    if (m_margin < 0)
        setLayoutDirection(look != Look::NotDone ? Qt::RightToLeft : Qt::LeftToRight);
    update();
}

void GlyphButton::setLookGlyph(Look look, const QIcon &glyph)
{
    m_lookGlyphs.insert(look, glyph);
    update();
}

QIcon GlyphButton::shownGlyph() const { return m_lookGlyphs.value(m_look, icon()); }

QRect GlyphButton::captionRect() const
{
    if (m_margin < 0)
        return rect();
    const int glyphWidth = iconSize().width();
    const int left = m_look != Look::NotDone ? 0 : m_margin + glyphWidth;
    // At width 100, margin 4 and a 16 px glyph the caption has 80 px, from x = 20 or from 0, less
    // 2 px on each side.
    return QRect(left, 0, width() - m_margin - glyphWidth, height()).adjusted(2, 0, -2, 0);
}

QFont GlyphButton::captionFont() const
{
    QFont f = font();
    const int room = captionRect().width();
    // Shrinks by half points and stops at 6 pt, even if the caption is still too wide.
    while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(text()) > room)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    return f;
}

void GlyphButton::paintEvent(QPaintEvent *event)
{
    if (m_margin < 0 || shownGlyph().isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws only the bare button; glyph and caption follow by hand.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QSize glyph = iconSize();
    const int glyphX = m_look != Look::NotDone ? width() - m_margin - glyph.width() : m_margin;
    const QRect glyphRect(glyphX, (height() - glyph.height()) / 2, glyph.width(), glyph.height());
    shownGlyph().paint(&painter, glyphRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);

    painter.setFont(captionFont());
    painter.drawItemText(captionRect(), Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), text(),
                         QPalette::ButtonText);
}
