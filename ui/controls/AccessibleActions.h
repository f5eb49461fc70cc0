// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class QWidget;

// What assistive technology asks of a control is done only where the mouse
// and the keyboard could do it: not in a window that a modal one blocks.
bool ActionsBlocked(const QWidget *widget);

// A caption as it is read out: without the "&" that marks its mnemonic.
QString ReadableCaption(const QString &caption);
