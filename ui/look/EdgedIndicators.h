// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>
#include <QProxyStyle>

class QPainter;
class QRect;
class QStyleOption;
class QWidget;

// Draws check boxes' and radio items' indicators as the style beneath does,
// and on a dark colour scheme outlines them in a colour that stands out from
// the window's background by the contrast a control's edge needs: styles
// derive the outline from the background, and on a dark one it all but
// vanishes. On a light scheme every pixel is the style's own.
//
// A radio item's caption stands where Qt 6.4 and 6.8 put it: a whole
// indicator's width and the label spacing right of the indicator's left
// edge. Qt 6.11's common style measures it from the indicator's last column
// instead, as it always has a check box's, a pixel short: such a place is
// moved on by that pixel; a style of its own measure keeps its place.
class EdgedIndicators : public QProxyStyle
{
    Q_OBJECT

public:
    // Takes the style beneath.
    explicit EdgedIndicators(QStyle *style);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;

private:
    QRect captionRoom(const QStyleOption *option, const QWidget *widget) const;

    // The outline for a window's background and text, or no colour on a
    // light scheme; found again only when those colours change.
    QColor edgeFor(const QColor &background, const QColor &text) const;

    mutable QColor background_;
    mutable QColor text_;
    mutable QColor edge_;
};
