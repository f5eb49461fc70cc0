// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "UserSettings.h"

const UserSettings &UserSettingsAtStart()
{
    static const UserSettings settings;
    return settings;
}
