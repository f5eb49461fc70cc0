// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "TStaticText.h"

#include "look/Backdrop.h"
#include "look/Contrast.h"

#include <QEvent>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QRectF>
#include <QStyle>

#include <algorithm>

namespace {

// The colour most pixels of the area have: what lies behind the text.
QColor background(const QImage &pixels, QColor otherwise)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            ++counts[pixels.pixel(x, y)];
    if (counts.isEmpty())
        return otherwise;
    return QColor::fromRgb(std::max_element(counts.cbegin(), counts.cend()).key());
}

} // namespace

TStaticText::TStaticText(QWidget *parent)
    : QLabel(parent)
    , color_(palette().color(QPalette::WindowText))
{
}

void TStaticText::setColor(const QColor &color)
{
    if (color == color_)
        return;
    color_ = color;
    shadeGround_ = QColor();
    update();
    emit colorChanged(color_);
}

bool TStaticText::event(QEvent *event)
{
    if (MayChangeWhatLiesBehind(event->type()))
        measuredGround_ = QColor();
    return QLabel::event(event);
}

// The text as a label draws its plain text, in the readable shade.
void TStaticText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor ground = palette().color(backgroundRole());
    // The window's own pixels where the paint goes, its parents drawn there.
    if (const QPaintDevice *pixels = painter.paintEngine()->paintDevice(); pixels->devType() == QInternal::Image) {
        if (!measuredGround_.isValid()) {
            const QRect area = painter.deviceTransform().mapRect(QRectF(rect())).toAlignedRect();
            measuredGround_ = background(static_cast<const QImage *>(pixels)->copy(area), ground);
        }
        ground = measuredGround_;
    }
    if (ground != shadeGround_) {
        shade_ = ReadableShade(color_, ground, TextContrast);
        shadeGround_ = ground;
    }
    QPalette readable = palette();
    readable.setColor(foregroundRole(), shade_);
    style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
                          readable, isEnabled(), text(), foregroundRole());
}
