// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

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
// The window's font reaches its menus too, and is drawn fully hinted, so
// that every digit takes the same whole-pixel step; no fallback faces are
// looked for, as every text of the windows is within the face.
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

// The application's faces, before its first window: where "MS Sans Serif"
// is missing, Liberation Sans stands in, found once rather than searched
// for font by font. The program carries it, so that the layouts' pixels do
// not hang on the fonts a machine happens to have.
void UseLayoutFaces();

// Where text is drawn without antialiasing, as a user's font configuration
// may have it, hinting draws the face's digits a pixel wider than their
// step, and side by side they join: the control's font is then drawn
// unhinted, its characters spaced back to the digits' whole-pixel step.
// Antialiased text is left as it is. To be called once the layout has set
// the control's font.
void KeepDigitsApart(QWidget *control);

// Where the program carries its face and Qt finds fonts through fontconfig,
// gives Qt a font configuration of the program's own, empty but for the
// carried faces, which the first window adds: no system font configuration
// is read or matched at start-up. The desktop's rendering choices still
// reach the text through the X resources and XSETTINGS, as before. A user's
// FONTCONFIG_FILE or FONTCONFIG_PATH wins. To be called before the
// application object exists.
void UseCarriedFacesAlone();
