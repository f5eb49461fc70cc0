// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>
#include <QStringList>

class QAbstractButton;

// A check box, a radio item or a push button to assistive technology: named
// by its caption, checked or not where it can be, and toggled or pressed by
// its actions as by a click. It offers no key binding: Qt gives a default
// push button the binding "Enter", the dialog's key rather than the
// button's own, which screen readers take for a mnemonic (Orca 48 says its
// last letter, "r"). Like the mouse, the actions do nothing while a modal
// window blocks the button's window, so neither the tick nor the choice
// changes behind it.
class ButtonAccessible : public QAccessibleWidget
{
public:
    explicit ButtonAccessible(QAbstractButton *button);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QAbstractButton *button() const;
};
