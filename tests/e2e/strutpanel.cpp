// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

// A desktop panel on the display in DISPLAY: a dock window along the
// screen's left edge, WIDTH pixels wide and as high as the screen, that
// reserves its strip through _NET_WM_STRUT and _NET_WM_STRUT_PARTIAL, as a
// taskbar does. It stays until it is ended.
//
//   strutpanel WIDTH
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace {

void setCardinals(Display *display, Window window, const char *name, const long *values, int count)
{
    XChangeProperty(display, window, XInternAtom(display, name, False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(values), count);
}

} // namespace

int main(int argc, char *argv[])
{
    char *end = nullptr;
    const long width = argc == 2 ? std::strtol(argv[1], &end, 10) : 0;
    if (argc != 2 || *end != '\0' || width <= 0 || width > 32767) {
        std::fprintf(stderr, "usage: strutpanel WIDTH\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "strutpanel: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const long height = DisplayHeight(display, screen);
    const Window panel = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                             static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                             BlackPixel(display, screen), BlackPixel(display, screen));
    // Its place is its own, as a panel's is: a window manager places a
    // window that does not say so where it sees fit.
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    XSetWMNormalHints(display, panel, &hints);
    const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(&dock), 1);
    // Left, right, top, bottom; then each strip's extent along its edge.
    const long strut[12] = {width, 0, 0, 0, 0, height - 1, 0, 0, 0, 0, 0, 0};
    setCardinals(display, panel, "_NET_WM_STRUT", strut, 4);
    setCardinals(display, panel, "_NET_WM_STRUT_PARTIAL", strut, 12);
    XMapWindow(display, panel);
    XFlush(display);
    // Until the test ends it, or the display goes.
    XEvent event;
    for (;;)
        XNextEvent(display, &event);
}
