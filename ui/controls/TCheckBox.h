// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QCheckBox>

class QPoint;

// A check box that is a button over its whole box, as classic check boxes
// are: a press and release anywhere inside it ticks or clears it, beside
// the caption as well as on it, with the pressed look while the button is
// held. Assistive technology meets it as a ButtonAccessible.
class TCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit TCheckBox(QWidget *parent = nullptr);

protected:
    bool hitButton(const QPoint &pos) const override;
};
