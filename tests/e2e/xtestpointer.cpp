// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

// Moves the pointer of the display in DISPLAY to X, Y on the screen as a
// mouse does, through the XTEST extension; with "click" it then presses and
// releases the first button there.
//
//   xtestpointer X Y [click]
//
// An Xwayland whose compositor takes its emulated input (KWin 6.7, through
// libei) hands XTEST motion and buttons to the compositor, and learns where
// the pointer is only from the compositor, and only over its own windows. A
// warp of the X pointer (xdotool mousemove) stays inside the X server, so a
// click that follows lands where the compositor's pointer still is. Before
// a click the motion is therefore sent until the X server reports the
// pointer there: the first emulated motion of a session can be lost while
// the compositor connects.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace {

bool readCoordinate(const char *text, int &value)
{
    char *end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || number < 0 || number > 32767)
        return false;
    value = static_cast<int>(number);
    return true;
}

bool pointerAt(Display *display, int x, int y)
{
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    return XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX, &windowY,
                         &buttons)
        && rootX == x && rootY == y;
}

// Sends the motion, and waits up to three seconds, sending it again every
// tenth of a second, until the X server has the pointer there.
bool moveAndWait(Display *display, int x, int y)
{
    using namespace std::chrono_literals;
    for (int attempt = 0; attempt < 30; ++attempt) {
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XSync(display, False);
        for (int look = 0; look < 10; ++look) {
            if (pointerAt(display, x, y))
                return true;
            std::this_thread::sleep_for(10ms);
        }
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool click = argc == 4 && std::string_view(argv[3]) == "click";
    int x = 0;
    int y = 0;
    if ((argc != 3 && !click) || !readCoordinate(argv[1], x) || !readCoordinate(argv[2], y)) {
        std::fprintf(stderr, "usage: xtestpointer X Y [click]\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xtestpointer: cannot open the display\n");
        return 1;
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    int status = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "xtestpointer: the display has no XTEST extension\n");
        status = 1;
    } else if (!click) {
        // Off the X server's windows it cannot see the compositor's pointer.
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XSync(display, False);
    } else if (!moveAndWait(display, x, y)) {
        std::fprintf(stderr, "xtestpointer: the pointer did not reach %d, %d\n", x, y);
        status = 1;
    } else {
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return status;
}
