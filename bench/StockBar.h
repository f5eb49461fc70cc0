// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QRect>
#include <QString>

// A segment bar as a plain Qt program would make it: a label with a raised
// edge and its caption centred in bold over a fill colour of its own.
inline QLabel *NewStockBar(const QString &caption, QWidget *parent, QRect place)
{
    auto *bar = new QLabel(caption, parent);
    bar->setGeometry(place);
    bar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bar->setAlignment(Qt::AlignCenter);
    bar->setAutoFillBackground(true);
    QFont bold = bar->font();
    bold.setBold(true);
    bar->setFont(bold);
    return bar;
}

inline void SetStockBarColour(QLabel *bar, const QColor &colour)
{
    QPalette fill = bar->palette();
    fill.setColor(QPalette::Window, colour);
    bar->setPalette(fill);
}
