// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "TCheckBox.h"

#include "AccessibleFactory.h"
#include "ButtonAccessible.h"

#include <QPoint>

TCheckBox::TCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    InstallAccessibleFactory<TCheckBox, ButtonAccessible>();
}

bool TCheckBox::hitButton(const QPoint &pos) const
{
    // QCheckBox would accept only the style's area of indicator and caption; the button asks this
    // on press, move and release.
    return rect().contains(pos);
}
