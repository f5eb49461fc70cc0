#include "TCheckBox.h"

#include <QPoint>

bool TCheckBox::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}
