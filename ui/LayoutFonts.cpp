/*
 * While it lives, turns each fontPixelHeight property set on one window, or on a widget inside it,
 * into that widget's font size in pixels; it listens through an event filter on the application,
 * so it must outlive the code that sets those properties.
 */
#include "LayoutFonts.h"

#include <QCoreApplication>
#include <QDynamicPropertyChangeEvent>
#include <QFont>
#include <QVariant>
#include <QWidget>

LayoutFonts::LayoutFonts(QWidget *window)
    : window_(window)
{
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    window->setAttribute(Qt::WA_WindowPropagation);
    QCoreApplication::instance()->installEventFilter(this);
}

LayoutFonts::~LayoutFonts()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool LayoutFonts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::DynamicPropertyChange
        || static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() != "fontPixelHeight")
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || (widget != window_ && !window_->isAncestorOf(widget)))
        return false;
    // Starts from the widget's present font, so the family and weight it already has are kept and
    // the size is replaced.
    QFont font = widget->font();
    font.setPixelSize(widget->property("fontPixelHeight").toInt());
    if (widget == window_) {
        font.setHintingPreference(QFont::PreferFullHinting);
        // The windows show their own texts alone, all within the face:
        // no other font need stand by for missing characters.
        font.setStyleStrategy(QFont::NoFontMerging);
    }
    widget->setFont(font);
    return false;
}
