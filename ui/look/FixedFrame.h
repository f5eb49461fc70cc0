// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Qt>

// The windows have a fixed size. Windows still lets the user maximise and
// drag the frame of such a window unless it is told that its size is fixed.
inline constexpr Qt::WindowType FixedFrameHint =
#ifdef Q_OS_WIN
    Qt::MSWindowsFixedSizeDialogHint;
#else
    Qt::Widget; // no flag
#endif
