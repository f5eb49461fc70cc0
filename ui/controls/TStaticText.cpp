#include "TStaticText.h"

bool TStaticText::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    backdrop_.follow(this, event);
    return handled;
}

void TStaticText::paintEvent(QPaintEvent *event)
{
    backdrop_.paint(this);
    QLabel::paintEvent(event);
}
