// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>

#include <functional>

// Calls a function once a window's first frame has been painted and handed
// to the display, the paint having returned.
class FirstFrame : public QObject
{
    Q_OBJECT

public:
    FirstFrame(QObject *window, std::function<void()> drawn);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> drawn_;
};
