#pragma once

#include "Backdrop.h"

#include <QLabel>

class QEvent;
class QPaintEvent;

// A caption whose text the program may change. It paints over a backdrop of
// what lies behind it, so that a new text does not have its parents drawn
// again beneath it.
class TStaticText : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Backdrop backdrop_;
};
