#pragma once

#include <QPixmap>
#include <QProxyStyle>

class QWidget;

// Fusion for group boxes, their frame read without Qt's image plugins. Fusion reads the frame's
// image from Qt's resources by file name, and Qt's image reader, asked to find the format itself,
// loads every image plugin there is to ask each whether it reads PNG; at start that was the
// window's only image read. Here the same image is read by Qt's own PNG reader and drawn where
// Fusion draws it; everything else is Fusion's.
class GroupBoxStyle : public QProxyStyle
{
public:
    // The group boxes inside `window` take this style where the application's style is Fusion; under
    // any other style they keep it, whose frame is no image.
    static void applyTo(QWidget *window);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

private:
    GroupBoxStyle();

    // Read on first use; null where Qt no longer has the image, and Fusion then draws the frame.
    mutable QPixmap m_frame;
    mutable bool m_frameRead = false;
};
