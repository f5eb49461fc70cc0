// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "TPanel.h"

#include "AccessibleActions.h"
#include "AccessibleFactory.h"
#include "look/Contrast.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBrush>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QtGlobal>
#include <qdrawutil.h>

namespace {

// A check box, whose checked state every screen reader speaks (a button
// that can be checked is not spoken so on every Qt version). Its one action
// toggles it: a screen reader that clicks a control, clicks again when it
// takes the click for lost and then tries the control's "Press" action
// would otherwise toggle the bar twice.
class PanelAccessible : public QAccessibleWidget
{
public:
    explicit PanelAccessible(TPanel *panel)
        : QAccessibleWidget(panel, QAccessible::CheckBox)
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

    QStringList actionNames() const override { return {toggleAction()}; }

    void doAction(const QString &actionName) override
    {
        if (actionName == toggleAction() && !ActionsBlocked(panel()))
            panel()->click();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

// The last click on a panel: which panel, and when its release came, in the
// window system's time. Kept for them all, as a click on another panel ends
// a double-click.
const TPanel *lastClicked = nullptr;
quint64 lastClickedAt = 0;

} // namespace

TPanel::TPanel(QWidget *parent)
    : QWidget(parent)
{
    InstallAccessibleFactory<TPanel, PanelAccessible>();

    setFocusPolicy(Qt::NoFocus);
    // The panel paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TPanel::~TPanel()
{
    // A panel made later in the same place is another panel.
    if (lastClicked == this)
        lastClicked = nullptr;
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

// A press within the double-click time of the last click, when that was on
// this panel, is a double-click's second press, wherever over it it falls: neither it nor its release
// is a click. (Qt takes a second press for a double-click only near the
// first; a screen reader that clicks a bar and, taking the click for lost,
// clicks again at the bar's middle, a few pixels away, within milliseconds,
// would otherwise toggle it twice.)
void TPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const auto interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    pressed_ = lastClicked != this || event->timestamp() - lastClickedAt >= interval;
    if (lastClicked != this)
        lastClicked = nullptr;
}

void TPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    if (rect().contains(event->position().toPoint())) {
        lastClicked = this;
        lastClickedAt = event->timestamp();
        emit clicked();
    }
}
