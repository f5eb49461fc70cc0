#include "TCheckBox.h"

#include <QPoint>

bool TCheckBox::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

bool TCheckBox::event(QEvent *event)
{
    const bool handled = QCheckBox::event(event);
    backdrop_.follow(this, event);
    return handled;
}

void TCheckBox::paintEvent(QPaintEvent *event)
{
    backdrop_.paint(this);
    QCheckBox::paintEvent(event);
}
