/*
 * Makes a label clickable: clicked() is emitted when the left button is released inside it, not
 * after dragging off.
 */
#include "flaglabel.h"

#include <QMouseEvent>

FlagLabel::FlagLabel(QWidget *parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void FlagLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}
