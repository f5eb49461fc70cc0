// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

// What a reader of the port byte expects, worked out apart from the
// program's code: bit s of the byte is the level of segment s's pin.

#include <QString>

#include <algorithm>

// The byte as eight binary digits: bit 7 first, or with "Swapped" bit 0
// first.
inline QString expectedDataText(unsigned byte, bool swapped)
{
    QString digits = QString::number(byte & 0xFFu, 2).rightJustified(8, u'0');
    if (swapped)
        std::reverse(digits.begin(), digits.end());
    return digits;
}

// A common-cathode display lights a segment whose pin is high, a
// common-anode one a segment whose pin is low.
inline bool expectedLit(unsigned byte, int segment, bool anode)
{
    const bool high = ((byte >> segment) & 1u) != 0;
    return anode ? !high : high;
}
