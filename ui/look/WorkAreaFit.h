// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>

class QEvent;
class QWidget;

// Keeps a window within reach each time it opens: it stands at its own
// place (the one the program gave it at its first opening, then the one it
// was left at) wherever its whole frame fits on the work area there,
// and elsewhere moves the least that brings the frame on it, its top-left
// corner first where the frame is larger than the work area. The frame is
// known once the window manager has framed the window, before its first
// paint; without a frame, the first paint is the moment.
class WorkAreaFit : public QObject
{
    Q_OBJECT

public:
    explicit WorkAreaFit(QWidget *window);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();

    QWidget *window_;
    bool opening_ = false;
    bool placed_ = false;
};
