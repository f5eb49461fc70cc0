#pragma once

#include <QColor>
#include <QLabel>

class QEvent;

// A caption in a colour of its own that stays readable on whatever
// background the desktop's colour scheme gives it: the designed colour
// where it reaches the contrast text needs there, otherwise the nearest
// shade of it that does. It follows every palette change while it is shown.
class TStaticText : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    explicit TStaticText(QWidget *parent = nullptr);

    // The designed colour; the one drawn is textColor().
    QColor color() const { return color_; }
    void setColor(const QColor &color);
    QColor textColor() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void showReadable();

    QColor color_;
};
