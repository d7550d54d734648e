#include "glyphbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

GlyphButton::GlyphButton(QWidget *parent)
    : QPushButton(parent)
{
}

void GlyphButton::setMargin(int margin)
{
    m_margin = margin;
    update();
}

void GlyphButton::setDone(bool done)
{
    if (m_done == done)
        return;
    m_done = done;
    if (m_margin < 0)
        setLayoutDirection(done ? Qt::RightToLeft : Qt::LeftToRight);
    update();
}

void GlyphButton::paintEvent(QPaintEvent *event)
{
    if (m_margin < 0 || icon().isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QSize glyph = iconSize();
    const int glyphX = m_done ? width() - m_margin - glyph.width() : m_margin;
    const QRect glyphRect(glyphX, (height() - glyph.height()) / 2, glyph.width(), glyph.height());
    icon().paint(&painter, glyphRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);

    const int textLeft = m_done ? 0 : glyphRect.right() + 1;
    const QRect textRect(textLeft, 0, width() - m_margin - glyph.width(), height());
    painter.drawItemText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), text(),
                         QPalette::ButtonText);
}
