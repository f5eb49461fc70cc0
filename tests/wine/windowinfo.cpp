// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

// What Windows itself says of a top-level window of its session, found by
// its title: what the program asked of Windows, whatever the X window
// manager beneath Wine made of it.
//
//   windowinfo TITLE
//
// Prints one line: the frame's place and size as the desktop shows it (DWM's
// frame bounds, without the invisible borders of Windows 10 and 11; the
// window rectangle where DWM gives none), the client's size, and a word for
// each of these that holds: sizable, maximizable, topmost, owned (by another
// window, as a dialog is), disabled, visible.
//   X Y WIDTH HEIGHT CLIENT_WIDTH CLIENT_HEIGHT [WORD...]
// Exits with status 1, saying so, when there is no such window.

#include <windows.h>

#include <dwmapi.h>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: windowinfo TITLE\n");
        return 2;
    }
    const HWND window = FindWindowA(nullptr, argv[1]);
    if (!window) {
        std::fprintf(stderr, "windowinfo: no window \"%s\"\n", argv[1]);
        return 1;
    }
    RECT frame{};
    if (DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame) != S_OK)
        GetWindowRect(window, &frame);
    RECT client{};
    GetClientRect(window, &client);
    std::printf("%ld %ld %ld %ld %ld %ld", frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                client.right, client.bottom);

    const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
    const LONG_PTR extendedStyle = GetWindowLongPtrA(window, GWL_EXSTYLE);
    const struct {
        bool holds;
        const char *word;
    } words[] = {
        {(style & WS_THICKFRAME) != 0, "sizable"},
        {(style & WS_MAXIMIZEBOX) != 0, "maximizable"},
        {(extendedStyle & WS_EX_TOPMOST) != 0, "topmost"},
        {GetWindow(window, GW_OWNER) != nullptr, "owned"},
        {!IsWindowEnabled(window), "disabled"},
        {IsWindowVisible(window) != FALSE, "visible"},
    };
    for (const auto &word : words)
        if (word.holds)
            std::printf(" %s", word.word);
    std::printf("\n");
    return 0;
}
