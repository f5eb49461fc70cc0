// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "LayoutFonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QDynamicPropertyChangeEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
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

namespace {

// Whether the font's glyphs are drawn in two shades, ink and none.
bool drawnBilevel(const QFont &font)
{
    const QFontMetrics metrics(font);
    const QString digit(QLatin1Char('0'));
    QImage image(metrics.horizontalAdvance(digit) + 2, metrics.height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(1, metrics.ascent(), digit);
    }
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            if (alpha != 0 && alpha != 255)
                return false;
        }
    }
    return true;
}

} // namespace

void KeepDigitsApart(QWidget *control)
{
    const QFont hinted = control->font();
    if (!drawnBilevel(hinted))
        return;
    const QChar digit(QLatin1Char('0'));
    QFont unhinted = hinted;
    unhinted.setHintingPreference(QFont::PreferNoHinting);
    unhinted.setLetterSpacing(QFont::AbsoluteSpacing, QFontMetricsF(hinted).horizontalAdvance(digit)
                                                          - QFontMetricsF(unhinted).horizontalAdvance(digit));
    control->setFont(unhinted);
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
