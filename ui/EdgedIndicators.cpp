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
    const QColor background = option->palette.color(QPalette::Window);
    const QColor text = option->palette.color(QPalette::WindowText);
    if (!IsDarkScheme(background, text))
        return;
    painter->save();
    painter->setPen(QPen(EdgeBetween(background, text, EdgeContrast), 1));
    painter->setBrush(Qt::NoBrush);
    // Over the outermost ring of device pixels the style's outline takes.
    const QRectF ring = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (element == PE_IndicatorRadioButton) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->drawEllipse(ring);
    } else {
        painter->drawRect(ring);
    }
    painter->restore();
}
