#include "EdgedIndicators.h"

#include "Contrast.h"

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QRectF>
#include <QStyleOption>

EdgedIndicators::EdgedIndicators(QStyle *style)
    : QProxyStyle(style)
{
}

void EdgedIndicators::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                    const QWidget *widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton)
        return;
    const QColor edge = edgeFor(option->palette.color(QPalette::Window), option->palette.color(QPalette::WindowText));
    if (!edge.isValid())
        return;
    painter->save();
    painter->setBrush(Qt::NoBrush);
    // Over the outermost ring of pixels the style's outline takes. A round
    // one is smoothed, and a line of one pixel only partly covers the pixels
    // at its sides, which would then blend back towards the background: it
    // is two pixels wide, inside the indicator.
    if (element == PE_IndicatorRadioButton) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(edge, 2));
        painter->drawEllipse(QRectF(option->rect).adjusted(1, 1, -1, -1));
    } else {
        painter->setPen(QPen(edge, 1));
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter->restore();
}

QColor EdgedIndicators::edgeFor(const QColor &background, const QColor &text) const
{
    if (background != background_ || text != text_) {
        background_ = background;
        text_ = text;
        edge_ = IsDarkScheme(background, text) ? EdgeBetween(background, text, EdgeContrast) : QColor();
    }
    return edge_;
}
