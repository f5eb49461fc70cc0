// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

class QWidget;

// The layouts are in pixels: every control must show its whole caption,
// and its indicator or text inside its designed size; the menu bar must
// answer the keyboard. The desktop's style
// draws every control whose pieces it fits into that size; a control it
// cannot fit is drawn with the metrics of Qt's Fusion style instead, in the
// desktop's colours. The group boxes of a window take one look: where any
// of them cannot be fitted, all are drawn by Fusion. Each control is
// measured in the style at hand; no style is recognised by its name. Call
// once the window's layout is built.
void FitControlsToStyle(QWidget *window);
