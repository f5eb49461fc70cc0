#include "TPanel.h"

#include "AccessibleActions.h"
#include "AccessibleFactory.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace {

class PanelAccessible : public QAccessibleWidget
{
public:
    explicit PanelAccessible(TPanel *panel)
        : QAccessibleWidget(panel, QAccessible::Button)
    {
    }

    TPanel *panel() const { return static_cast<TPanel *>(widget()); }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && panel()->accessibleName().isEmpty())
            return panel()->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = panel()->isChecked();
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && !ActionsBlocked(panel()))
            panel()->click();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

} // namespace

TPanel::TPanel(QWidget *parent)
    : QWidget(parent)
{
    InstallAccessibleFactory<TPanel, PanelAccessible>();

    setFocusPolicy(Qt::NoFocus);
    // The panel paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanel::setText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    pictures_.clear();
    update();
    emit textChanged(text_);
}

void TPanel::setColor(const QColor &color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
    emit colorChanged(color_);
}

void TPanel::setChecked(bool checked)
{
    if (checked == checked_)
        return;
    checked_ = checked;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    emit checkedChanged(checked_);
}

void TPanel::click()
{
    emit clicked();
}

bool TPanel::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        pictures_.clear();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TPanel::paintEvent(QPaintEvent *)
{
    // A colour's first showing is drawn directly; from its second on, from
    // its picture.
    const auto known = pictures_.find(color_.rgba());
    if (known == pictures_.end()) {
        pictures_.insert(color_.rgba(), QPixmap());
        QPainter painter(this);
        drawFace(painter);
        return;
    }
    QPixmap &picture = *known;
    const qreal ratio = devicePixelRatioF();
    if (picture.isNull() || picture.devicePixelRatio() != ratio) {
        picture = QPixmap(size() * ratio);
        picture.setDevicePixelRatio(ratio);
        QPainter painter(&picture);
        painter.setFont(font());
        drawFace(painter);
    }
    QPainter(this).drawPixmap(0, 0, picture);
}

void TPanel::drawFace(QPainter &painter) const
{
    const QBrush fill(color_);
    qDrawShadePanel(&painter, rect(), palette(), false, 1, &fill);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

void TPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
}

void TPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

void TPanel::mouseDoubleClickEvent(QMouseEvent *)
{
    // The second press of a double-click: neither it nor its release is a
    // click. (QWidget's default would treat it as another press.)
    pressed_ = false;
}
