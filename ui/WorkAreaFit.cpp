/*
 * Moves a window back inside its screen's available area once after each show. The show arms the
 * filter; the first move with known frame margins, or else the first paint, runs the fit and
 * disarms it.
 */
#include "WorkAreaFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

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
    // Cleared before move(), whose own Move event would otherwise run the fit again.
    opening_ = false;
    const QRect frame = window_->frameGeometry();
    QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window_->screen();
    const QRect area = screen->availableGeometry();
    // With an area 0 to 1919 and a frame 400 wide, left 1700 becomes 1520. A frame too large keeps
    // its top left corner visible.
    const QPoint place(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())),
                       std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    if (place != frame.topLeft())
        window_->move(place);
}
