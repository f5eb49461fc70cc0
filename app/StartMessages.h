// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// Qt reports on the start of its platform in messages of its own, and ends
// in a fatal message and an abort when no platform starts, or the one that
// started cannot make a window. Until the main window shows and the event
// loop has done what the platform left it, messages are held back: on that
// failure they give way to one line that names what failed, and status 1;
// otherwise those of a platform that failed before another started are
// dropped, and the rest are written out as usual.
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

// How long the start may take, from the first line of main() to the main
// window's first frame on the screen. A start that works takes well under a
// second; a display, bus or anything else that holds the start up longer
// is taken for one that never answers.
constexpr std::chrono::milliseconds StartBound{4000};

// The bound, or the whole number of seconds SEGMIRA_START_SECONDS gives,
// for a start under a tool that makes it many times slower (valgrind, an
// emulator).
std::chrono::milliseconds StartBoundSetting();

// Watches the start: if the main window's first frame is not drawn within
// the bound, the held messages are written out, then one line that names
// what the start was waiting for, and the program ends with status 1. The
// watch runs in a thread of its own, as the start may be held up anywhere
// in the main thread, inside Qt or a library it calls. False when no thread
// can be made, which has been said in one line.
bool WatchStart(std::chrono::milliseconds bound);
// What the start waits for from now on: "the display :0".
void StartWaitsFor(const QString &what);
// The main window's first frame is on the screen, or the program ends.
void StartDone();

// A text of the user's for a line of the program's own, with control
// characters written as escapes, so that none reaches the terminal raw.
QString Printable(const QByteArray &text);

// Qt's complaints about the runtime folder it is pointed at, which is none,
// are dropped.
void IgnoreRuntimeFolderComplaints();
