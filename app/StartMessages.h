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

// Qt reports on the start of its platform in messages of its own, and ends
// in a fatal message and an abort when no platform starts, or the one that
// started cannot make a window. Until the main window shows and the event
// loop has done what the platform left it, messages are held back: on that
// failure they give way to one line that names what failed, and status 1;
// otherwise those of a platform that failed before another started are
// dropped, and the rest are written out as usual.
void HoldStartMessages();
void ReleaseStartMessages();

// Qt's complaints about the runtime folder it is pointed at, which is none,
// are dropped.
void IgnoreRuntimeFolderComplaints();
