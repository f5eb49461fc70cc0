#include "TCheckBox.h"

#include "AccessibleFactory.h"
#include "ToggleAccessible.h"

#include <QPoint>

TCheckBox::TCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    InstallAccessibleFactory<TCheckBox, ToggleAccessible>();
}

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
