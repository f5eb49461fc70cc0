#pragma once

#include <QColor>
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

private:
    // The outline for a window's background and text, or no colour on a
    // light scheme; found again only when those colours change.
    QColor edgeFor(const QColor &background, const QColor &text) const;

    mutable QColor background_;
    mutable QColor text_;
    mutable QColor edge_;
};
