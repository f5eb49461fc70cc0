// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QAccessible>
#include <QLatin1String>
#include <QObject>
#include <QString>

// Has assistive technology meet every Control through an Interface of ours,
// made from the control: consulted before Qt's own factories, which serve a
// control the Interface finds no use for. Installed once, by the first
// control made.
template <typename Control, typename Interface>
void InstallAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory([](const QString &className, QObject *object) -> QAccessibleInterface * {
            auto *control = qobject_cast<Control *>(object);
            if (!control || className != QLatin1String(Control::staticMetaObject.className()))
                return nullptr;
            auto *interface = new Interface(control);
            if (interface->isValid())
                return interface;
            delete interface;
            return nullptr;
        });
        return true;
    }();
    Q_UNUSED(installed);
}
