# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# Sourced, after lib.sh, by the tests that drive Segmira's main window on a
# real X server: its controls' places, clicks on them, and what the screen and
# the clipboard show. `window` holds the main window's id; measure_window
# waits for its layout to be painted and reads its client's place and size
# (cx cy cw ch) and the menu bar's height (menubar) before anything else is
# used.

measure_window() {
    menubar=$(menubar_height "$window") || return 1
    read -r cx cy cw ch < <(geometry "$window")
}

# Central-widget coordinates to the screen.
at() { echo $((cx + $1)) $((cy + menubar + $2)); }

# The bars' places in the central widget, and a point inside each bar's bevel,
# clear of its caption.
declare -A bar_x=([A]=40 [B]=88 [C]=88 [D]=40 [E]=24 [F]=24 [G]=40 [P]=96)
declare -A bar_y=([A]=24 [B]=40 [C]=104 [D]=152 [E]=104 [F]=40 [G]=88 [P]=160)
declare -A bar_w=([A]=49 [B]=17 [C]=17 [D]=49 [E]=17 [F]=17 [G]=49 [P]=17)
declare -A bar_h=([A]=17 [B]=49 [C]=49 [D]=17 [E]=49 [F]=49 [G]=17 [P]=17)
bar_centre() { at $((bar_x[$1] + bar_w[$1] / 2)) $((bar_y[$1] + bar_h[$1] / 2)); }

# A click, then a pause longer than the double-click time, away from the spot:
# only time keeps the next click from making a double-click of the two, and
# X says nothing of when the program has taken the release where it was.
click() { # click X Y [BUTTON]
    xdotool mousemove --sync "$1" "$2" click "${3:-1}"
    sleep 0.1
    xdotool mousemove --sync 5 5
    sleep 0.45
}
click_bar() { click $(bar_centre "$1") "${2:-1}"; }

# The steps of a drag are spaced in time, as a hand's are.
drag_title() { # drag_title WINDOW DX DY: by the title bar of its frame, in ten steps, as a hand drags it
    local x y step
    read -r x y _ _ < <(geometry "$(frame_of "$1")")
    xdotool mousemove --sync $((x + 40)) $((y + 8)) mousedown 1
    for step in $(seq 10); do
        xdotool mousemove --sync $((x + 40 + $2 * step / 10)) $((y + 8 + $3 * step / 10))
        sleep 0.05
    done
    xdotool mouseup 1
}

shoot() { import -window root "$work/screen.png"; }
pixel() { colour_at "$work/screen.png" "$@"; } # pixel X Y: the screen's colour, from the last shot
bar_pixel() { pixel $(at $((bar_x[$1] + 2)) $((bar_y[$1] + 2))); }
digit_picture() { # the digit's pixels, from the last shot, into FILE
    read -r x y < <(at 8 0)
    convert "$work/screen.png" -crop "113x185+$x+$y" +repage "$1"
}
# The digit's pixels now against those shot before the options changed.
check_digit_stays() { # check_digit_stays DESCRIPTION
    shoot
    digit_picture "$work/digit-now.png"
    same_picture "$work/digit-before.png" "$work/digit-now.png" && pass "$1" || fail "$1: they changed"
}

bars_lit() { # the bars drawn red, as letters
    shoot
    local lit="" s
    for s in A B C D E F G P; do
        [ "$(bar_pixel $s)" = "FF0000" ] && lit="$lit$s"
    done
    echo "$lit"
}
bars_gray_or_red() { # every bar is exactly gray or exactly red
    shoot
    local s colour
    for s in A B C D E F G P; do
        colour=$(bar_pixel $s)
        [ "$colour" = "FF0000" ] || [ "$colour" = "808080" ] || return 1
    done
}

# What Ctrl+C puts on the clipboard, once the program has put it there; where
# it is to put nothing, only time shows that: a second with nothing put.
clipboard() { # clipboard [nothing]
    printf '' | xclip -selection clipboard >/dev/null 2>&1
    xdotool key --clearmodifiers ctrl+c
    wait_seconds=$([ "${1:-}" = nothing ] && echo 1 || echo 15) wait_for clipboard_text && clipboard_text
}
clipboard_text() { timeout 5 xclip -o -selection clipboard 2>/dev/null | grep .; }

net_state() { xprop -id "$window" _NET_WM_STATE; }

menu_item() { # menu_item MENU_X: open the menu at that place of the bar, take its first item
    local shown
    shown=$(shown_windows)
    xdotool mousemove --sync $((cx + $1)) $((cy + menubar / 2)) click 1
    xdotool mousemove --sync 5 5
    wait_for more_shown_than "$shown"
    xdotool key Down Return
}
open_about() { menu_item 45; about=$(wait_for_window About); }
about_closed() { wait_for_no_window About; }
