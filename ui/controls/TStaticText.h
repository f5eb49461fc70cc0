// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>
#include <QLabel>

class QEvent;
class QPaintEvent;

// A caption in a colour of its own that stays readable on whatever lies
// behind it, as the desktop's colour scheme and the style draw that: the
// designed colour where it reaches the contrast text needs there, otherwise
// the nearest shade of it that does. It is chosen against the pixels its
// parents draw beneath it, measured at the first paint after anything that
// may change them (a scheme's palette, a style, a move or a new size), so
// that it follows every change of scheme while the window is shown.
class TStaticText : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit TStaticText(QWidget *parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor &color);

signals:
    void colorChanged(const QColor &color);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor color_;
    // What lies behind the text, as measured in the window's pixels; invalid
    // until the next paint there.
    QColor measuredGround_;
    // The readable shade of the colour, and the ground it was found for.
    QColor shade_;
    QColor shadeGround_;
};
