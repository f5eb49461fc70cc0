// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

// Start-up seen from outside on a real X server: from the program's spawn to
// the first complete frame of its main window, as the X server has it. The
// window's first DAMAGE after the map comes before anything is drawn, so a
// DAMAGE counts only where the window's pixels, read back at once, are those
// it settles on (no change for SETTLE_MS). Runs the program and the window
// it is compared with alternately, A B A B, and prints one Markdown row and
// one JSON line.
//
//   bench_first_sight FIRST_FRAME_PROGRAM PAIRS LABEL baseline|stock

#include "StartupReport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr long long SettleMs = 500;
constexpr long long RunBoundMs = 10000;

struct XServer
{
    Display *x = nullptr;
    Window root = None;
    int damageEvent = 0;
    Atom pidAtom = None;
};

// Windows come and go under the watcher; an error about one that is gone
// is no fault of the measure.
int ignoreError(Display *, XErrorEvent *)
{
    return 0;
}

long windowPid(const XServer &display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display.x, window, display.pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data)
            == Success
        && data && format == 32 && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return pid;
}

// The window's pixels as the server has them now, as one number.
std::uint64_t pictureOf(const XServer &display, Window window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display.x, window, &attributes))
        return 0;
    XImage *image = XGetImage(display.x, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return 0;
    std::uint64_t hash = 14695981039346656037ULL;
    const auto *bytes = reinterpret_cast<const unsigned char *>(image->data);
    for (long i = 0, n = long(image->bytes_per_line) * image->height; i < n; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ULL;
    XDestroyImage(image);
    return hash;
}

struct Sight
{
    long long nanos; // since the spawn
    std::uint64_t picture;
};

// Milliseconds from the spawn to the first complete frame, or a negative
// number when no window of the program's settled in time.
double runOnce(const XServer &display, const char *program, const char *mode)
{
    XSync(display.x, True);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char *const argv[] = {const_cast<char *>(program), const_cast<char *>(mode), const_cast<char *>("--stay"),
                          nullptr};
    pid_t pid = 0;
    const long long started = MonotonicNanos();
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;

    // Every new top-level window is watched from its creation, before it
    // can draw; the program's own is known at its map by its process id.
    std::map<Window, Damage> watched;
    Window shown = None;
    std::vector<Sight> sights;
    long long lastChange = 0;
    const long long bound = started + RunBoundMs * 1000000LL;
    const auto settled = [&] { return !sights.empty() && MonotonicNanos() - lastChange > SettleMs * 1000000LL; };
    const auto look = [&] {
        const Sight sight{MonotonicNanos() - started, pictureOf(display, shown)};
        if (sights.empty() || sights.back().picture != sight.picture) {
            sights.push_back(sight);
            lastChange = MonotonicNanos();
        }
    };
    while (MonotonicNanos() < bound && !settled()) {
        while (XPending(display.x)) {
            XEvent event;
            XNextEvent(display.x, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == display.root) {
                const Window window = event.xcreatewindow.window;
                XSelectInput(display.x, window, StructureNotifyMask);
                watched[window] = XDamageCreate(display.x, window, XDamageReportNonEmpty);
                // On a busy machine the window manager may map the window, and
                // the program draw it, before the watch reaches the server:
                // no MapNotify or DAMAGE would come of what is done already.
                XWindowAttributes attributes{};
                if (shown == None && XGetWindowAttributes(display.x, window, &attributes)
                    && attributes.map_state != IsUnmapped && windowPid(display, window) == pid) {
                    shown = window;
                    look();
                }
            } else if (event.type == MapNotify && shown == None && watched.count(event.xmap.window)
                       && windowPid(display, event.xmap.window) == pid) {
                shown = event.xmap.window;
            } else if (event.type == display.damageEvent + XDamageNotify) {
                const auto *damage = reinterpret_cast<const XDamageNotifyEvent *>(&event);
                XDamageSubtract(display.x, damage->damage, None, None);
                if (damage->drawable == shown)
                    look();
            }
        }
        pollfd connection{ConnectionNumber(display.x), POLLIN, 0};
        poll(&connection, 1, 5);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    for (const auto &[window, damage] : watched) {
        XDamageDestroy(display.x, damage);
        XSelectInput(display.x, window, NoEventMask);
    }
    XSync(display.x, True);
    if (!settled())
        return -1;
    const std::uint64_t last = sights.back().picture;
    const auto complete =
        std::find_if(sights.begin(), sights.end(), [last](Sight sight) { return sight.picture == last; });
    return double(complete->nanos) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: bench_first_sight FIRST_FRAME_PROGRAM PAIRS LABEL baseline|stock\n");
        return 2;
    }
    const char *program = argv[1];
    const int pairs = std::max(1, std::atoi(argv[2]));
    const char *label = argv[3];
    const char *against = argv[4];

    XServer display;
    display.x = XOpenDisplay(nullptr);
    int damageError = 0;
    if (!display.x || !XDamageQueryExtension(display.x, &display.damageEvent, &damageError)) {
        std::fprintf(stderr, "bench_first_sight: no X display with DAMAGE\n");
        return 1;
    }
    XSetErrorHandler(ignoreError);
    display.root = DefaultRootWindow(display.x);
    display.pidAtom = XInternAtom(display.x, "_NET_WM_PID", False);
    XSelectInput(display.x, display.root, SubstructureNotifyMask);

    std::vector<double> programTimes, againstTimes, ratios;
    for (int i = -1; i < pairs; ++i) { // the first pair warms the caches up
        const double a = runOnce(display, program, "segmira");
        const double b = runOnce(display, program, against);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "bench_first_sight: a window did not settle within %lld ms\n", RunBoundMs);
            return 1;
        }
        if (i < 0)
            continue;
        programTimes.push_back(a);
        againstTimes.push_back(b);
        ratios.push_back(a / b);
    }
    ReportPairs(label, against, "start-up to first complete frame, seen from outside", "ms", programTimes,
                againstTimes, ratios);
    XCloseDisplay(display.x);
    return 0;
}
