// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "ButtonAccessible.h"

#include "AccessibleActions.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// QRadioButton and QCheckBox are tested by cast, so subclasses such as TCheckBox count too;
// whatever is neither is a plain button. The role is fixed at construction, and state() and
// actionNames() choose by it.
QAccessible::Role roleOf(const QAbstractButton *button)
{
    if (qobject_cast<const QRadioButton *>(button))
        return QAccessible::RadioButton;
    if (qobject_cast<const QCheckBox *>(button))
        return QAccessible::CheckBox;
    return QAccessible::Button;
}

} // namespace

ButtonAccessible::ButtonAccessible(QAbstractButton *button)
    : QAccessibleWidget(button, roleOf(button))
{
}

QAbstractButton *ButtonAccessible::button() const
{
    return static_cast<QAbstractButton *>(widget());
}

// An accessible name set on the widget wins; only without one is the caption read, stripped of its
// mnemonic mark.
QString ButtonAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
        return ReadableCaption(button()->text());
    return QAccessibleWidget::text(kind);
}

QAccessible::State ButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // A push button is left without the checkable state, so a reader does not call it unchecked.
    if (role() != QAccessible::Button) {
        state.checkable = true;
        state.checked = button()->isChecked();
    }
    state.pressed = button()->isDown();
    if (const auto *pushButton = qobject_cast<const QPushButton *>(button()))
        state.defaultButton = pushButton->isDefault();
    return state;
}

// A radio item is chosen, never cleared, so it offers no press of its own;
// a push button has nothing to toggle.
QStringList ButtonAccessible::actionNames() const
{
    QStringList names;
    if (widget()->isEnabled()) {
        if (role() != QAccessible::Button)
            names << toggleAction();
        if (role() != QAccessible::RadioButton)
            names << pressAction();
    }
    return names + QAccessibleWidget::actionNames();
}

// Availability is tested again here, as the button may have been disabled or blocked since its
// actions were listed.
void ButtonAccessible::doAction(const QString &actionName)
{
    if (!widget()->isEnabled() || ActionsBlocked(widget()))
        return;
    // Both names lead to click(), which emits the same signals as a mouse click; on a radio item
    // already chosen in an exclusive group it leaves the choice as it is. Other actions, such as
    // setting the focus, go to the base class.
    if (actionName == toggleAction() || actionName == pressAction())
        button()->click();
    else
        QAccessibleWidget::doAction(actionName);
}

QStringList ButtonAccessible::keyBindingsForAction(const QString &) const
{
    return {};
}
