// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QPixmap>
#include <QProxyStyle>

class QPainter;
class QStyleOption;
class QWidget;

// Draws group boxes as the style beneath does, frames included. Fusion
// draws a group's frame from an image of faint alpha, which a pixmap takes
// in the display's own format: at 30 bits a pixel that keeps two bits of
// alpha, and the frame vanishes. This style has the style beneath draw the
// frame as it would, takes down where each piece of the image goes, and
// draws those pieces from a copy of the image that keeps its alpha.
class GroupFrames : public QProxyStyle
{
    Q_OBJECT

public:
    // Whether group boxes the style draws lose their frames on this display.
    static bool losesFrames(const QStyle *style);

    // Takes the style beneath.
    explicit GroupFrames(QStyle *style);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

private:
    QPixmap frame_;
};
