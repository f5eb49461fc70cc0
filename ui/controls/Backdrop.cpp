#include "Backdrop.h"

#include <QEvent>
#include <QList>
#include <QMetaObject>
#include <QPainter>
#include <QRegion>
#include <QWidget>

void Backdrop::paint(QWidget *control)
{
    if (!painted_) {
        // The first paint comes with the parents' own, as the control is not
        // opaque yet; it becomes so once this paint is over.
        painted_ = true;
        QMetaObject::invokeMethod(
            control, [control] { control->setAttribute(Qt::WA_OpaquePaintEvent); }, Qt::QueuedConnection);
        return;
    }
    const qreal ratio = control->devicePixelRatioF();
    if (picture_.isNull() || picture_.devicePixelRatio() != ratio) {
        picture_ = QPixmap(control->size() * ratio);
        picture_.setDevicePixelRatio(ratio);
        // The parents in the order the window draws them: the window's
        // background, then each parent alone over it.
        QList<QWidget *> parents;
        for (QWidget *parent = control->parentWidget(); parent; parent = parent->isWindow() ? nullptr : parent->parentWidget())
            parents.prepend(parent);
        if (parents.isEmpty())
            picture_.fill(control->palette().color(QPalette::Window));
        for (QWidget *parent : std::as_const(parents)) {
            const QRegion behind(QRect(control->mapTo(parent, QPoint(0, 0)), control->size()));
            parent->render(&picture_, QPoint(), behind,
                           parent == parents.constFirst() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
        }
    }
    QPainter(control).drawPixmap(0, 0, picture_);
}

void Backdrop::follow(QWidget *control, const QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
        control->setAttribute(Qt::WA_OpaquePaintEvent, painted_);
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ParentChange:
    case QEvent::StyleChange:
        control->setAttribute(Qt::WA_OpaquePaintEvent, painted_);
        picture_ = QPixmap();
        break;
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
        picture_ = QPixmap();
        break;
    default:
        break;
    }
}
