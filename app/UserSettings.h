// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>

// What the user set, read before the start-up changes any of it.
struct UserSettings {
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    QByteArray display = qgetenv("DISPLAY");
    QByteArray waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    QByteArray runtimeFolder = qgetenv("XDG_RUNTIME_DIR");
};

// Read the first time it is asked for, which the start-up does first.
const UserSettings &UserSettingsAtStart();
