// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>
#include <QStringList>

class QPushButton;

// A push button to assistive technology: named by its caption, pressed by
// its action as by a click, with no key binding. Qt gives a default button
// the binding "Enter", the dialog's key rather than the button's own, which
// screen readers take for a mnemonic: Orca 48 says its last letter, "r".
// Like the mouse, the action does nothing while a modal window blocks the
// button's window.
class ButtonAccessible : public QAccessibleWidget
{
public:
    explicit ButtonAccessible(QPushButton *button);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QPushButton *button() const;
};
