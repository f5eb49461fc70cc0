#pragma once

#include <QPixmap>

class QEvent;
class QWidget;

// What lies behind a control that leaves some of its pixels to its parents,
// as the round corners of a field or the ground of a caption: a picture of
// its parents' drawing there, made once. A control that paints it first
// can be opaque, and a change of the control no longer has the parents, a
// group box and the window, drawn again beneath it. The window's first
// frame draws the parents anyway: the control turns opaque after its first
// paint, and the picture is made at its second.
//
// The control calls paint() first thing in its paintEvent(), and follow()
// from its event() once its base class has handled the event: that keeps
// the control opaque (styles may take it back when they polish) and drops
// the picture when what lies behind may have changed.
class Backdrop
{
public:
    void paint(QWidget *control);
    void follow(QWidget *control, const QEvent *event);

private:
    QPixmap picture_;
    bool painted_ = false;
};
