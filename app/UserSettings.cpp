#include "UserSettings.h"

const UserSettings &UserSettingsAtStart()
{
    static const UserSettings settings;
    return settings;
}
