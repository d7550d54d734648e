#include "app/groupboxstyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <qdrawutil.h>

namespace {

const QString kFusion = QStringLiteral("fusion");

// Fusion's frame image, its border 6 px wide, drawn 3 px below the title's line (or a check box's
// height, where that is taller) or 3 px below the top of a box with neither.
const QString kFrameImage = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
constexpr int kFrameBorder = 6;
constexpr int kBelowTitle = 3;

} // namespace

GroupBoxStyle::GroupBoxStyle()
    : QProxyStyle(kFusion)
{ }

void GroupBoxStyle::applyTo(QWidget *window)
{
    if (QApplication::style()->name() != kFusion)
        return;
    // One for all windows, gone with the application.
    static QPointer<GroupBoxStyle> style;
    if (!style) {
        style = new GroupBoxStyle;
        style->setParent(qApp);
    }
    for (QGroupBox *box : window->findChildren<QGroupBox *>())
        box->setStyle(style);
}

void GroupBoxStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    if (element == PE_FrameGroupBox && !m_frameRead) {
        m_frameRead = true;
        QImageReader reader(kFrameImage, "png");
        reader.setAutoDetectImageFormat(false); // no plugin is asked
        m_frame = QPixmap::fromImage(reader.read());
    }
    if (element != PE_FrameGroupBox || m_frame.isNull()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const auto *box = qobject_cast<const QGroupBox *>(widget);
    const bool bare = box && !box->isCheckable() && box->title().isEmpty();
    const int top = bare ? kBelowTitle
                         : qMax(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height())
                               + kBelowTitle;
    const QMargins border(kFrameBorder, kFrameBorder, kFrameBorder, kFrameBorder);
    qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0), border, m_frame);
}
