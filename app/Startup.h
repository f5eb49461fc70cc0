#pragma once

class TForm1;

// The program's start-up, shared by main() and the start-up benchmark. The
// hook, when given, runs once the windows exist, just before the event loop.
int RunSegmira(int argc, char *argv[], void (*beforeLoop)(TForm1 &) = nullptr);

// What the application object carries for every window: name and icon.
void SetUpApplication();
