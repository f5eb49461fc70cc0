// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>

// Colours that read on a given background, by the contrast ratio of the
// Web Content Accessibility Guidelines: from 1 (the same luminance) to 21
// (black on white). Text needs 4.5 : 1, a control's outline 3 : 1.

inline constexpr double TextContrast = 4.5;
inline constexpr double EdgeContrast = 3.0;

double ContrastRatio(const QColor &a, const QColor &b);

// The designed colour where it reaches the ratio against the background;
// otherwise the colour of the same hue and saturation whose lightness is
// the nearest to the designed one that does.
QColor ReadableShade(const QColor &designed, const QColor &background, double ratio);

// The preferred colour where it reaches the ratio on the fill; otherwise
// black or white, whichever reads better there.
QColor ReadableOn(const QColor &fill, const QColor &preferred, double ratio);

// The least step from the background towards the text colour that stands
// out from the background by the ratio, or the text colour itself.
QColor EdgeBetween(const QColor &background, const QColor &text, double ratio);

// The background is darker than the text on it: a dark colour scheme.
bool IsDarkScheme(const QColor &background, const QColor &text);
