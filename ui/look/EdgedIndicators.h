#pragma once

#include <QProxyStyle>

class QPainter;
class QStyleOption;
class QWidget;

// Draws check boxes' and radio items' indicators as the style beneath does,
// and on a dark colour scheme outlines them in a colour that stands out from
// the window's background by the contrast a control's edge needs: styles
// derive the outline from the background, and on a dark one it all but
// vanishes. On a light scheme every pixel is the style's own.
class EdgedIndicators : public QProxyStyle
{
    Q_OBJECT

public:
    // Takes the style beneath.
    explicit EdgedIndicators(QStyle *style);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};
