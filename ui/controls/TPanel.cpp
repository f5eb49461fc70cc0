#include "TPanel.h"

#include "AccessibleActions.h"
#include "AccessibleFactory.h"
#include "Contrast.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBrush>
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

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QBrush fill(color_);
    qDrawShadePanel(&painter, rect(), palette(), false, 1, &fill);
    // The window's text colour where it reads on the fill; on a dark scheme
    // that light text would not, on gray or red.
    painter.setPen(ReadableOn(color_, palette().color(QPalette::WindowText), TextContrast));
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
