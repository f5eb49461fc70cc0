// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "EdgedIndicators.h"

#include "Contrast.h"

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QRect>
#include <QRectF>
#include <QStyleOption>
#include <QWidget>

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

// The caption's room, as the style beneath measures it or a pixel further
// on, for a radio item's whole option.
QRect EdgedIndicators::captionRoom(const QStyleOption *option, const QWidget *widget) const
{
    QRect room = QProxyStyle::subElementRect(SE_RadioButtonContents, option, widget);
    if (option->direction != Qt::LeftToRight)
        return room;
    const QRect indicator = QProxyStyle::subElementRect(SE_RadioButtonIndicator, option, widget);
    if (room.left() == indicator.right() + pixelMetric(PM_RadioButtonLabelSpacing, option, widget))
        room.setLeft(room.left() + 1);
    return room;
}

QRect EdgedIndicators::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    if (element == SE_RadioButtonContents)
        return captionRoom(option, widget);
    return QProxyStyle::subElementRect(element, option, widget);
}

// The style beneath draws a radio item's caption in the room it measures
// itself, not asking this style: the caption is moved to this style's room.
void EdgedIndicators::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element != CE_RadioButtonLabel || !button || !widget) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionButton whole = *button;
    whole.rect = widget->rect();
    QStyleOptionButton moved = *button;
    if (button->rect == QProxyStyle::subElementRect(SE_RadioButtonContents, &whole, widget))
        moved.rect = captionRoom(&whole, widget);
    QProxyStyle::drawControl(element, &moved, painter, widget);
}
