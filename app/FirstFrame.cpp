// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "FirstFrame.h"

#include <QEvent>
#include <QMetaObject>

#include <utility>

FirstFrame::FirstFrame(QObject *window, std::function<void()> drawn)
    : QObject(window)
    , drawn_(std::move(drawn))
{
    window->installEventFilter(this);
}

bool FirstFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The frame is flushed to the display once the paint returns, before
    // the event loop goes on to a queued call.
    if (watched == parent() && event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        QMetaObject::invokeMethod(
            this,
            [this] {
                drawn_();
                deleteLater();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
