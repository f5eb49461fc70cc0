// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "WorkAreaFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QPointF>
#include <QSizeF>

// windows.h first: dwmapi.h builds on it.
#include <windows.h>
#include <dwmapi.h>
#endif

#include <algorithm>

namespace {

// The frame where the screen shows it. Qt places a window on Windows by the
// invisible borders Windows 10 puts around a resizable frame, which a fixed
// frame, or Wine, does not have; Windows itself reports the visible frame.
QRect shownFrame(QWidget *window)
{
#ifdef Q_OS_WIN
    // Only the windows platform's window ids are Windows' own handles.
    if (QGuiApplication::platformName() != u"windows")
        return window->frameGeometry();
    const auto handle = reinterpret_cast<HWND>(window->winId());
    RECT bounds;
    if (SUCCEEDED(DwmGetWindowAttribute(handle, DWMWA_EXTENDED_FRAME_BOUNDS, &bounds, sizeof bounds))
        || GetWindowRect(handle, &bounds)) {
        const qreal ratio = window->devicePixelRatioF();
        return {(QPointF(bounds.left, bounds.top) / ratio).toPoint(),
                (QSizeF(bounds.right - bounds.left, bounds.bottom - bounds.top) / ratio).toSize()};
    }
#endif
    return window->frameGeometry();
}

} // namespace

WorkAreaFit::WorkAreaFit(QWidget *window)
    : QObject(window)
    , window_(window)
{
    window->installEventFilter(this);
}

bool WorkAreaFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != window_)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        opening_ = true;
        break;
    case QEvent::Move:
        if (opening_ && window_->windowHandle() && !window_->windowHandle()->frameMargins().isNull())
            fit();
        break;
    case QEvent::Paint:
        if (opening_)
            fit();
        break;
    default:
        break;
    }
    return false;
}

void WorkAreaFit::fit()
{
    opening_ = false;
    // At its first showing the frame is asked to stand where the program
    // placed the window. Once moved by what the frame showed, Qt's idea of
    // the place is off by that correction, so from then on the frame is
    // asked to stay where it shows: where it was left, or dragged to.
    const QRect shown = shownFrame(window_);
    const QPoint askedPlace = placed_ ? shown.topLeft() : window_->frameGeometry().topLeft();
    placed_ = true;
    const QRect asked(askedPlace, shown.size());
    QScreen *screen = QGuiApplication::screenAt(asked.center());
    if (!screen)
        screen = window_->screen();
    const QRect area = screen->availableGeometry();
    const QPoint place(std::max(area.left(), std::min(asked.left(), area.right() + 1 - asked.width())),
                       std::max(area.top(), std::min(asked.top(), area.bottom() + 1 - asked.height())));
    if (place != shown.topLeft())
        window_->move(window_->frameGeometry().topLeft() + place - shown.topLeft());
}
