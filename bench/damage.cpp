// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

// Seen from outside on a real X server: from an XTest button release over a
// point of a window to the first DAMAGE the window reports after it, that
// is, to its repaint reaching the server. Clicks alternate between two
// points, so that no two make a double-click. Prints the median and the
// 99th percentile in microseconds.
//
//   bench_damage WINDOW X1 Y1 X2 Y2 COUNT     (points on the screen)

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <vector>

namespace {

long long nowMicros()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000LL + now.tv_nsec / 1000;
}

// Waits up to a second for the window's next damage; false when none came.
bool nextDamage(Display *display, int damageEvent)
{
    const long long deadline = nowMicros() + 1000000;
    while (nowMicros() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damageEvent + XDamageNotify)
                return true;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 10);
    }
    return false;
}

void drain(Display *display, Damage damage)
{
    XSync(display, False);
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
    }
    XDamageSubtract(display, damage, None, None);
    XSync(display, False);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: bench_damage WINDOW X1 Y1 X2 Y2 COUNT\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    int damageEvent = 0, damageError = 0, xtestEvent = 0, xtestError = 0, major = 0, minor = 0;
    if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError)
        || !XTestQueryExtension(display, &xtestEvent, &xtestError, &major, &minor)) {
        std::fprintf(stderr, "bench_damage: no X display with DAMAGE and XTEST\n");
        return 1;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const int points[2][2] = {{std::atoi(argv[2]), std::atoi(argv[3])}, {std::atoi(argv[4]), std::atoi(argv[5])}};
    const int count = std::atoi(argv[6]);
    const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);

    std::vector<double> micros;
    for (int i = 0; i < count; ++i) {
        const int *point = points[i % 2];
        XTestFakeMotionEvent(display, -1, point[0], point[1], CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        // Whatever the press and the move repaint comes before the release.
        XSync(display, False);
        struct timespec settle{0, 20 * 1000 * 1000};
        nanosleep(&settle, nullptr);
        drain(display, damage);
        const long long released = nowMicros();
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
        if (!nextDamage(display, damageEvent)) {
            std::fprintf(stderr, "bench_damage: no repaint after click %d\n", i);
            return 1;
        }
        micros.push_back(double(nowMicros() - released));
        nanosleep(&settle, nullptr);
        drain(display, damage);
    }
    std::sort(micros.begin(), micros.end());
    std::printf("%.1f %.1f\n", micros[micros.size() / 2], micros[std::min(micros.size() - 1, micros.size() * 99 / 100)]);
    XDamageDestroy(display, damage);
    XCloseDisplay(display);
    return 0;
}
