// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>
#include <QStringList>

class QAbstractButton;

// A check box or a radio item to assistive technology: named by its caption,
// checked or not, toggled by its actions as by a click. Like the mouse, the
// actions do nothing while a modal window blocks the button's window, so
// neither the tick nor the choice changes behind it.
class ToggleAccessible : public QAccessibleWidget
{
public:
    explicit ToggleAccessible(QAbstractButton *button);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QAbstractButton *button() const;
};
