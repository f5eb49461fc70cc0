// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QLineEdit>
#include <QRect>
#include <QString>
#include <QStyleOptionFrame>

class QFocusEvent;

// A one-line text field. A read-only one stays so for assistive technology
// too: a screen reader reads its text, its selection and where each
// character stands, and can select and copy, but cannot write into it. (Its
// value is the way to write a field that is not read-only.)
class TEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TEdit(QWidget *parent = nullptr);

    // The field's frame as the style is told of it, the inside of that frame
    // as the style draws it, and the line inside it that the text is laid
    // out on, before any text margin.
    QStyleOptionFrame frameOption() const;
    QRect frameInside() const;
    QRect textLine() const;
    // Has the text start at x, as near as the frame allows with a pixel of
    // background on either side, on a line that holds the text and the cursor
    // after it and no more: a field about as wide as its text would scroll
    // the text's start out of sight otherwise.
    void placeText(int x);
    // Where the character at a position stands, when the text is not
    // scrolled: the whole text fits the field.
    QRect characterRect(int position) const;

    // What assistive technology reads of the field after its name and text.
    // A change is told with the new text: Qt before 6.8 tells AT-SPI readers
    // only that the description changed, which Orca 43 cannot say.
    void setDescription(const QString &description);
    const QString &description() const { return Description; }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString Description;
};
