#!/bin/bash

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# Segmira on a real X server, as a person meets it: its own Xvfb and openbox,
# real pointer and key input from xdotool, and only what the server shows:
# window properties, screen pixels and the clipboard.
#
#   e2e.sh PROGRAM [SCREENSHOT.png]
set -u

program=$1
screenshot=${2:-}
source "$(dirname "$0")/lib.sh"

# --- the display -------------------------------------------------------------

start_x_session "$work" || { echo "FAIL: no X session"; exit 1; }

start_app "$program" >"$work/segmira.log" 2>&1
window=$(wait_for_window Segmira) || { echo "FAIL: the main window did not appear"; cat "$work/segmira.log"; exit 1; }
wait_for sh -c "timeout $x_bound xprop -id $window _NET_WM_STATE >/dev/null"
# Ctrl+C goes where the keyboard's focus is.
wait_for sh -c "timeout $x_bound xdotool getwindowfocus | grep -qx $window"

# --- helpers -----------------------------------------------------------------

source "$(dirname "$0")/mainwindow.sh"
measure_window || { echo "FAIL: the main window was not painted"; exit 1; }

# --- the window --------------------------------------------------------------

check "WM_NAME" 'WM_NAME(STRING) = "Segmira"' "$(xprop -id "$window" WM_NAME)"
check "_NET_WM_NAME" '_NET_WM_NAME(UTF8_STRING) = "Segmira"' "$(xprop -id "$window" _NET_WM_NAME)"
frame=$(frame_of "$window")
read -r fx fy _ _ < <(geometry "$frame")
check "frame placed at 360, 138" "360 138" "$fx $fy"
check "client width" "249" "$cw"
[ "$menubar" -gt 10 ] && pass "a menu bar of $menubar pixels on the screen" || fail "menu bar height $menubar"
check "client height below the menu bar" "215" "$((ch - menubar))"
actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
case "$actions" in
*MAXIMIZE* | *RESIZE*) fail "resizing or maximising is allowed: $actions" ;;
*_NET_WM_ACTION_MINIMIZE*_NET_WM_ACTION_CLOSE* | *_NET_WM_ACTION_CLOSE*_NET_WM_ACTION_MINIMIZE*)
    pass "closes and minimises, no resize, no maximise" ;;
*) fail "allowed actions: $actions" ;;
esac
icons=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
check "window icon" "Icon (16 x 16) Icon (32 x 32) " "$icons"
check "WM_CLASS" 'WM_CLASS(STRING) = "segmira", "Segmira"' "$(xprop -id "$window" WM_CLASS)"

# The window takes input once it has painted its layout.
wait_for bars_gray_or_red && check "all bars gray at start" "" "$(bars_lit)" || fail "a bar is neither gray nor red"

# --- bars --------------------------------------------------------------------

click_bar A
check "a click lights bar A, and only A" "A" "$(bars_lit)"
check "the data field holds the byte, selected" "00000001" "$(clipboard)"
click_bar A
check "a second click darkens it again" "" "$(bars_lit)"
bars_gray_or_red || fail "a bar is neither pure gray nor pure red"

click_bar B
click_bar C
check "the digit one" "BC" "$(bars_lit)"
[ -n "$screenshot" ] && cp "$work/screen.png" "$work/digit-one.png"
check "the digit one's byte" "00000110" "$(clipboard)"

read -r x y < <(bar_centre G)
xdotool mousemove --sync "$x" "$y" click --repeat 2 --delay 80 1
xdotool mousemove --sync 5 5
# A second toggle would follow the first: only time shows there is none.
sleep 0.5
check "a double-click toggles once" "BCG" "$(bars_lit)"
# At a person's speed, well inside the double-click time Qt has on X (400 ms
# where the desktop sets none), and two clicks well past it.
xdotool mousemove --sync "$x" "$y" click --repeat 2 --delay 200 1
xdotool mousemove --sync 5 5
sleep 0.5
check "a double-click at a person's speed toggles once" "BC" "$(bars_lit)"
xdotool mousemove --sync "$x" "$y" click --repeat 2 --delay 900 1
xdotool mousemove --sync 5 5
sleep 0.5
check "two clicks past the double-click time toggle twice" "BC" "$(bars_lit)"
click_bar G

read -r x y < <(bar_centre D)
xdotool mousemove --sync "$x" "$y" mousedown 1
xdotool mousemove --sync $((x + 40)) "$y" mouseup 1
# What is shown is that nothing happens: only time shows that.
sleep 0.5
click_bar E 3
check "pressed on D and released beside, right-clicked E: nothing" "BCG" "$(bars_lit)"
check "so the byte stays" "01000110" "$(clipboard)"

# --- options -----------------------------------------------------------------

shoot
digit_picture "$work/digit-before.png"
# Check boxes and radio items answer anywhere in their box or row, right
# of their captions too.
click $(at $((128 + 16 + 85)) $((96 + 8)))
check "Swapped, clicked right of its caption, writes bit 0 first" "01100010" "$(clipboard)"
click $(at $((128 + 8 + 90)) $((120 + 28)))
check "a click right of the chosen Cathode changes nothing and shows nothing" "" "$(clipboard nothing)"
click $(at $((128 + 8 + 90)) $((120 + 44)))
check "Anode, clicked right of its text, inverts every digit" "10011101" "$(clipboard)"
check_digit_stays "the digit's pixels stay"

click $(at $((8 + 93)) $((192 + 8)))
check_above "Stay On Top, clicked right of its caption, sets _NET_WM_STATE_ABOVE" "$window" yes
read -r fx2 fy2 _ _ < <(geometry "$(frame_of "$window")")
check "the window stays in its place" "$fx $fy" "$fx2 $fy2"
check_digit_stays "the digit's pixels stay on top"
click $(at $((8 + 8)) $((192 + 8)))
check_above "clearing it clears _NET_WM_STATE_ABOVE" "$window" no
click_bar A
check "and the data text went on as before" "00011101" "$(clipboard)"

# --- the About box -----------------------------------------------------------

open_about
if [ -n "$about" ]; then
    check "About: WM_NAME" 'WM_NAME(STRING) = "About"' "$(xprop -id "$about" WM_NAME)"
    check "About: _NET_WM_NAME" '_NET_WM_NAME(UTF8_STRING) = "About"' "$(xprop -id "$about" _NET_WM_NAME)"
    xprop -id "$about" _NET_WM_ICON | grep -q 'Icon (32 x 32)' && pass "About: icon" || fail "About: no icon"
    check "About: transient for the main window" "$(printf 'WM_TRANSIENT_FOR(WINDOW): window id # 0x%x' "$window")" \
        "$(property "$about" WM_TRANSIENT_FOR)"
    first_about=$about
    # The box covers most of the digit, as designed; D stays in sight below it.
    click_bar D
    shoot
    check "while it is open a click on bar D changes nothing" "808080" "$(bar_pixel D)"
    # Nor do a click on Stay On Top and on the File menu, and a key that
    # would move the choice of Common Pin.
    click $(at $((8 + 8)) $((192 + 8)))
    click $((cx + 15)) $((cy + menubar / 2))
    xdotool key Down
    # What is shown is that nothing happens: only time shows that.
    sleep 0.4
    above "$window" no && find_window About >/dev/null &&
        pass "nor do a click on Stay On Top or on File, or a key" || fail "with the box open: $(net_state)"
    xdotool key Escape
    about_closed && pass "Escape closes it" || fail "Escape left it open"
else
    fail "Help > About opened no window"
fi

open_about
check "the box shows again in the same native window" "$first_about" "$about"
xdotool key Return
about_closed && pass "Enter closes it" || fail "Enter left it open"

open_about
read -r ax ay aw _ < <(geometry "$(frame_of "$about")")
xdotool mousemove --sync $((ax + aw - 11)) $((ay + 10)) click 1
about_closed && pass "the title-bar close button closes it" || fail "the close button left it open"

# However it was closed, the box shows again in its one native window.
open_about
check "after the close button, the box shows again in the same native window" "$first_about" "$about"
xdotool key space
about_closed && pass "Space on OK closes it" || fail "Space left it open"
open_about
check "after Space, the box shows again in the same native window" "$first_about" "$about"
check "each time at 387, 160" "387 160" "$(frame_place "$about")"
read -r ax ay _ _ < <(geometry "$about")
click $((ax + 101)) $((ay + 114)) # OK
about_closed && pass "a click on OK closes it" || fail "the click on OK left it open"
check "the digit is as before the box opened" "ABCG" "$(bars_lit)"
check "and Ctrl+C copies the byte, still selected" "00011101" "$(clipboard)"
# A place the user dragged the box to is kept at its next opening.
open_about
drag_title "$about" 100 50
about_moved() { [ "$(frame_place "$about")" != "387 160" ]; }
wait_for about_moved
dragged=$(frame_place "$about")
check "the box dragged 100 right and 50 down" "487 210" "$dragged"
xdotool key Escape
about_closed || fail "Escape left the dragged box open"
open_about
check "the dragged box opens again where it was left" "$dragged" "$(frame_place "$about")"
xdotool key Escape
about_closed || fail "Escape left the box open"
click_bar B
check "and the window takes clicks again" "01011101" "$(clipboard)"

if [ -n "$screenshot" ]; then
    read -r x y w h < <(geometry "$frame")
    convert "$work/digit-one.png" -crop "${w}x$h+$x+$y" +repage "$screenshot"
fi

# --- leaving -----------------------------------------------------------------

menu_item 15
ended
check "File > Exit ends the program with status 0" "0" "$?"

finish
