#include "LayoutFonts.h"

#include <QFont>
#include <QVariant>
#include <QWidget>

void ApplyLayoutFonts(QWidget *window)
{
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    window->setAttribute(Qt::WA_WindowPropagation);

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
