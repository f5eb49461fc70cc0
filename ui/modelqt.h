// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The model's plain values as Qt shows them.

#include "segment_code.h"

#include <QColor>
#include <QString>

#include <string_view>

// Colour values keep red in the lowest byte, green in the next and blue in
// the third.
inline QColor toQColor(TColor colour)
{
    return QColor(int(colour & 0xFFu), int((colour >> 8) & 0xFFu), int((colour >> 16) & 0xFFu));
}

inline QString toQString(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}
