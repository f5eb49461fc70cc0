#pragma once

#include <QObject>

class QEvent;
class QWidget;

// Designer's font property holds whole points only, so a window's layout
// keeps each control's font height in pixels in the dynamic property
// "fontPixelHeight". While one of these lives, each height is applied the
// moment the layout sets it, before the control has children of its own:
// they are made with the right font, and no control hears of a font change
// after it is built. Build the window's layout inside its lifetime:
//
//     const LayoutFonts fonts(this);
//     ui->setupUi(this);
//
// The window's font reaches its menus and dialogs too, and is drawn fully
// hinted, so that every digit takes the same whole-pixel step; no fallback
// faces are looked for, as every text of the windows is within the face. Where "MS
// Sans Serif" is missing, Liberation Sans stands in, found once rather than
// searched for font by font; the program carries it, so that the layouts'
// pixels do not hang on the fonts a machine happens to have.
class LayoutFonts : public QObject
{
    Q_OBJECT

public:
    explicit LayoutFonts(QWidget *window);
    ~LayoutFonts() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window_;
};
