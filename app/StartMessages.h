#pragma once

// Qt reports on the start of its platform in messages of its own, and ends
// in a fatal message and an abort when no platform starts, or the one that
// started cannot make a window. Until the main window shows, messages are
// held back: on that failure they give way to one line that names what
// failed, and status 1; otherwise those of a platform that failed before
// another started are dropped, and the rest are written out as usual.
void HoldStartMessages();
void ReleaseStartMessages();

// What the platform's own libraries write to the standard error stream
// while the platform starts (Mesa's EGL says why it could not reach the X
// server's GPU before Qt says the EGL error), held back from the
// application object's start to its end: a platform that cannot start
// ends in one line and status 1, and otherwise it is written out as it came.
// On Linux; elsewhere both do nothing.
void HoldPlatformOutput();
void ReleasePlatformOutput();

// Qt's complaints about the runtime folder it is pointed at, which is none,
// are dropped.
void IgnoreRuntimeFolderComplaints();
