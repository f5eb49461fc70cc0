// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QEvent>

class QWidget;

// Has a control that leaves some of its pixels to its parents, as the round
// corners of a field or the ground of a caption, paint over a picture of
// what lies behind it, so that a change of the control no longer has its
// parents, a group box and the window, drawn again beneath it.
//
// The picture is the window's own pixels there, taken as a paint of the
// whole control begins, its parents just drawn beneath it: in the first
// frame, and again after anything that may change what lies behind (a move,
// a new size, parent, style, palette, enabled state or activation), until
// which the control lets its parents draw beneath it once more. So the
// picture is exact at every scale factor, wherever the control's edges fall
// inside device pixels.
void PaintOverBackdrop(QWidget *control);

// An event after which what lies behind a control may be drawn otherwise:
// a move, a new size, parent, style, palette, enabled state or activation.
bool MayChangeWhatLiesBehind(QEvent::Type type);
