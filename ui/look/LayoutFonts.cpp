#include "LayoutFonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QDynamicPropertyChangeEvent>
#include <QFont>
#include <QFontDatabase>
#include <QList>
#include <QMenu>
#include <QResource>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#ifdef SEGMIRA_OWN_FONT_CONFIGURATION
#include <fontconfig/fontconfig.h>
#endif

LayoutFonts::LayoutFonts(QWidget *window)
    : window_(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

LayoutFonts::~LayoutFonts()
{
    QCoreApplication::instance()->removeEventFilter(this);
    // A menu is a window of its own, which takes the application's font
    // rather than the one it is a part of.
    const QList<QMenu *> menus = window_->findChildren<QMenu *>();
    for (QMenu *menu : menus)
        menu->setFont(window_->font());
}

bool LayoutFonts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::DynamicPropertyChange
        || static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() != "fontPixelHeight")
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || (widget != window_ && !window_->isAncestorOf(widget)))
        return false;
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

// The faces the program carries, none where it uses the system's copy, are
// read in place from the program's own file. They come after the system's
// fonts, so that a face of the same name installed there gives way to them.
void UseLayoutFaces()
{
    const QDir faces(QStringLiteral(":/fonts"));
    const QStringList names = faces.entryList(QDir::Files);
    for (const QString &name : names)
        QFontDatabase::addApplicationFontFromData(QResource(faces.filePath(name)).uncompressedData());
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

void UseCarriedFacesAlone()
{
#ifdef SEGMIRA_OWN_FONT_CONFIGURATION
    if (!qEnvironmentVariableIsEmpty("FONTCONFIG_FILE") || !qEnvironmentVariableIsEmpty("FONTCONFIG_PATH"))
        return;
    // The current configuration holds its own reference, which Qt's font
    // database drops when it ends.
    if (FcConfig *config = FcConfigCreate()) {
        FcConfigSetCurrent(config);
        FcConfigDestroy(config);
    }
#endif
}
