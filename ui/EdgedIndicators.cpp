#include "EdgedIndicators.h"

#include "Contrast.h"

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QRect>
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
    const QColor edge = EdgeBetween(background, text, EdgeContrast);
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

QRect EdgedIndicators::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    QRect rect = QProxyStyle::subElementRect(element, option, widget);
    if ((element != SE_CheckBoxContents && element != SE_RadioButtonContents) || option->direction != Qt::LeftToRight)
        return rect;
    const bool radio = element == SE_RadioButtonContents;
    const QRect indicator =
        QProxyStyle::subElementRect(radio ? SE_RadioButtonIndicator : SE_CheckBoxIndicator, option, widget);
    const int spacing = pixelMetric(radio ? PM_RadioButtonLabelSpacing : PM_CheckBoxLabelSpacing, option, widget);
    if (rect.left() == indicator.right() + spacing)
        rect.setLeft(rect.left() + 1);
    return rect;
}
