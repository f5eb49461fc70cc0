#include "TStaticText.h"

#include "Contrast.h"

#include <QEvent>
#include <QPalette>

TStaticText::TStaticText(QWidget *parent)
    : QLabel(parent)
    , color_(palette().color(QPalette::WindowText))
{
}

void TStaticText::setColor(const QColor &color)
{
    color_ = color;
    showReadable();
}

QColor TStaticText::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void TStaticText::changeEvent(QEvent *event)
{
    // A new background, inherited from the parents or the desktop's scheme.
    if (event->type() == QEvent::PaletteChange)
        showReadable();
    QLabel::changeEvent(event);
}

void TStaticText::showReadable()
{
    const QColor readable = ReadableShade(color_, palette().color(backgroundRole()), TextContrast);
    if (readable == textColor())
        return;
    // Only the text's colour is the label's own; the rest follows its
    // parents, so that their next change reaches it as a palette change.
    QPalette own;
    own.setColor(QPalette::WindowText, readable);
    setPalette(own);
}
