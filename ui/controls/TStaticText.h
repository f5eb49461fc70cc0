#pragma once

#include <QColor>
#include <QLabel>

class QPaintEvent;

// A caption in a colour of its own that stays readable on whatever lies
// behind it, as the desktop's colour scheme and the style draw that: the
// designed colour where it reaches the contrast text needs there, otherwise
// the nearest shade of it that does. It is chosen at every paint, against
// the pixels its parents have just drawn beneath it, so that it follows every
// change of scheme while the window is shown.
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
    void paintEvent(QPaintEvent *event) override;

private:
    QColor color_;
};
