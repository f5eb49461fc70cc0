#include "LayoutFonts.h"

#include <QFont>
#include <QVariant>
#include <QWidget>

void ApplyLayoutFonts(QWidget *window)
{
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    window->setAttribute(Qt::WA_WindowPropagation);
    // Whole-pixel glyph advances: every digit of the data field and of its
    // legend takes the same step, so that the legend's bit numbers stand
    // over the digits they label.
    QFont windowFont = window->font();
    windowFont.setHintingPreference(QFont::PreferFullHinting);
    window->setFont(windowFont);

    // A parent before its children, so that each control's own height is
    // set last and stays.
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : std::as_const(widgets)) {
        const QVariant height = widget->property("fontPixelHeight");
        if (!height.isValid())
            continue;
        QFont font = widget->font();
        font.setPixelSize(height.toInt());
        widget->setFont(font);
    }
}
