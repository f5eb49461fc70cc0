// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "Backdrop.h"

#include <QEvent>
#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QTransform>
#include <QWidget>

namespace {

class Backdrop : public QObject
{
    Q_OBJECT

public:
    explicit Backdrop(QWidget *control)
        : QObject(control)
        , control_(control)
    {
        control->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != control_)
            return false;
        if (event->type() == QEvent::Paint)
            paint(static_cast<const QPaintEvent *>(event)->region());
        else if (MayChangeWhatLiesBehind(event->type()))
            forget();
        return false;
    }

private:
    // Runs before the control paints itself.
    void paint(const QRegion &region)
    {
        QPainter painter(control_);
        const QTransform toDevice = painter.deviceTransform();
        const QPointF origin = toDevice.map(QPointF(0, 0));
        const QRect area = toDevice.mapRect(QRectF(control_->rect())).toAlignedRect();
        if (!control_->testAttribute(Qt::WA_OpaquePaintEvent)) {
            // The parents have just drawn what lies behind, into the window's
            // pixels where the paint goes there.
            QPaintDevice *pixels = painter.paintEngine()->paintDevice();
            if (pixels->devType() != QInternal::Image || !(QRegion(control_->rect()) - region).isEmpty())
                return;
            picture_ = static_cast<const QImage *>(pixels)->copy(area);
            picture_.setDevicePixelRatio(1);
            offset_ = QPointF(area.topLeft()) - origin;
            // From the next paint on, once this one is over.
            QMetaObject::invokeMethod(
                control_, [control = control_] { control->setAttribute(Qt::WA_OpaquePaintEvent); },
                Qt::QueuedConnection);
            return;
        }
        if (picture_.size() != area.size()) {
            // Another device pixel ratio: drawn again with the parents.
            forget();
            return;
        }
        painter.setWorldTransform(toDevice.inverted());
        painter.drawImage(origin + offset_, picture_);
    }

    void forget()
    {
        picture_ = QImage();
        control_->setAttribute(Qt::WA_OpaquePaintEvent, false);
        control_->update();
    }

    QWidget *control_;
    QImage picture_;
    // Where the picture stands from the control's origin, in device pixels.
    QPointF offset_;
};

} // namespace

bool MayChangeWhatLiesBehind(QEvent::Type type)
{
    switch (type) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ParentChange:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
        return true;
    default:
        return false;
    }
}

void PaintOverBackdrop(QWidget *control)
{
    new Backdrop(control);
}

#include "Backdrop.moc"
