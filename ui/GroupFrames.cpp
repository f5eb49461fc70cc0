#include "GroupFrames.h"

#include <QGroupBox>
#include <QImage>
#include <QMargins>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <qdrawutil.h>

#include <memory>

namespace {

QImage frameImage()
{
    return QImage(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
}

// Fusion's measures round its frame image: the corners it keeps unstretched,
// and the room above the frame beside a group's title or check box.
constexpr QMargins FrameCorners(6, 6, 6, 6);
constexpr int FrameTopMargin = 3;

} // namespace

bool GroupFrames::losesFrames(const QStyle *style)
{
    static const bool fusionLoses = [] {
        const QImage image = frameImage();
        if (image.isNull())
            return false;
        const QImage shown = QPixmap::fromImage(image).toImage();
        return shown.convertToFormat(QImage::Format_Alpha8) != image.convertToFormat(QImage::Format_Alpha8);
    }();
    if (!fusionLoses)
        return false;
    static const QMetaObject *const fusion = [] {
        const std::unique_ptr<QStyle> made(QStyleFactory::create(QStringLiteral("Fusion")));
        return made ? made->metaObject() : nullptr;
    }();
    return fusion && style->metaObject()->inherits(fusion);
}

GroupFrames::GroupFrames(QStyle *style)
    : QProxyStyle(style)
    , frame_(QPixmap::fromImage(frameImage(), Qt::NoFormatConversion))
{
}

void GroupFrames::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    if (element != PE_FrameGroupBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // A group with neither title nor check box has its frame up at the top.
    const auto *box = qobject_cast<const QGroupBox *>(widget);
    const bool headed = !box || box->isCheckable() || !box->title().isEmpty();
    const int top = FrameTopMargin
        + (headed ? qMax(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height()) : 0);
    qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0), FrameCorners, frame_);
}
