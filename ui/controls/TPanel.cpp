#include "TPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

TPanel::TPanel(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // The panel paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanel::setText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    update();
    emit textChanged(text_);
}

void TPanel::setColor(const QColor &color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
    emit colorChanged(color_);
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QBrush fill(color_);
    qDrawShadePanel(&painter, rect(), palette(), false, 1, &fill);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

void TPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
}

void TPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

void TPanel::mouseDoubleClickEvent(QMouseEvent *)
{
    // The second press of a double-click: neither it nor its release is a
    // click. (QWidget's default would treat it as another press.)
    pressed_ = false;
}
