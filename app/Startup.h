// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <memory>

class TForm1;

// The program's start-up, shared by main() and the start-up benchmark. The
// hook, when given, runs once the windows exist, just before the event loop.
int RunSegmira(int argc, char *argv[], void (*beforeLoop)(TForm1 &) = nullptr);

// What the application object carries for every window: name, icon and faces.
void SetUpApplication();

// The program's two windows, the About box owned by the main window, with
// Form1 and Form2 set to them; each clears its own as it goes.
std::unique_ptr<TForm1> CreateForms();
