#pragma once

class QWidget;

// Designer's font property holds whole points only, so a window's layout
// keeps each control's font height in pixels in the dynamic property
// "fontPixelHeight". Applies those heights to the window and its controls,
// once, after the layout is built; the window's font then reaches its menus
// and dialogs too. Where "MS Sans Serif" is missing, Liberation Sans stands
// in, found once rather than searched for font by font.
void ApplyLayoutFonts(QWidget *window);
