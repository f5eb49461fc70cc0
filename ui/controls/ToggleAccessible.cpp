// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "ToggleAccessible.h"

#include "AccessibleActions.h"

#include <QAbstractButton>
#include <QRadioButton>

namespace {

// Any button that is not a radio button counts as a check box. The role is settled at
// construction.
QAccessible::Role roleOf(const QAbstractButton *button)
{
    return qobject_cast<const QRadioButton *>(button) ? QAccessible::RadioButton : QAccessible::CheckBox;
}

} // namespace

ToggleAccessible::ToggleAccessible(QAbstractButton *button)
    : QAccessibleWidget(button, roleOf(button))
{
}

QAbstractButton *ToggleAccessible::button() const
{
    return static_cast<QAbstractButton *>(widget());
}

QString ToggleAccessible::text(QAccessible::Text kind) const
{
    // An accessible name set on the widget goes before its caption.
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
        return ReadableCaption(button()->text());
    return QAccessibleWidget::text(kind);
}

QAccessible::State ToggleAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = button()->isChecked();
    state.pressed = button()->isDown();
    return state;
}

// A radio item is chosen, never cleared, so it offers no press of its own.
QStringList ToggleAccessible::actionNames() const
{
    QStringList names;
    // A disabled button offers neither action; what the base class lists is added in either case.
    if (widget()->isEnabled()) {
        names << toggleAction();
        if (role() == QAccessible::CheckBox)
            names << pressAction();
    }
    return names + QAccessibleWidget::actionNames();
}

void ToggleAccessible::doAction(const QString &actionName)
{
    // Stands before the branch so that it holds back the base class's actions too, such as taking
    // the focus.
    if (!widget()->isEnabled() || ActionsBlocked(widget()))
        return;
    // click() runs the button's usual path, signals included, which setChecked() would not do in
    // full: it emits no clicked(). A press is accepted for a radio item too, though it is not
    // offered.
    if (actionName == toggleAction() || actionName == pressAction())
        button()->click();
    else
        QAccessibleWidget::doAction(actionName);
}

QStringList ToggleAccessible::keyBindingsForAction(const QString &) const
{
    return {};
}
