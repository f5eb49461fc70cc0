#pragma once

#include "Backdrop.h"

#include <QLineEdit>
#include <QRect>
#include <QStyleOptionFrame>

class QEvent;
class QPaintEvent;


// A one-line text field. A read-only one stays so for assistive technology
// too: a screen reader reads its text, its selection and where each
// character stands, and can select and copy, but cannot write into it. (Its
// value is the way to write a field that is not read-only.) It paints over
// a backdrop of what lies behind it.
class TEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TEdit(QWidget *parent = nullptr);

    // The line edit's own margin inside its frame, before any text margin.
    static constexpr int InnerMargin = 2;

    // The field's frame as the style is told of it, and the inside of that
    // frame as the style draws it.
    QStyleOptionFrame frameOption() const;
    QRect frameInside() const;
    // Where the character at a position stands, when the text is not
    // scrolled: the whole text fits the field.
    QRect characterRect(int position) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Backdrop backdrop_;
};
