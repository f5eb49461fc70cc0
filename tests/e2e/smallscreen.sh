#!/bin/bash
# On a screen too small for the designed places (500 x 350), the main window
# and the About box open wholly on it, moved the least from their places:
# each frame's right and bottom edges on the screen's where the place
# would put them beyond, so that every control is within reach.
#
#   smallscreen.sh PROGRAM
set -u

program=$1
source "$(dirname "$0")/lib.sh"

XVFB_SCREEN=500x350x24 start_x_session "$work" || { echo "FAIL: no X session"; exit 1; }

"$program" >"$work/segmira.log" 2>&1 &
pids+=($!)
wait_for window_shown Segmira ||
    { echo "FAIL: no window: $(cat "$work/segmira.log")"; exit 1; }
window=$(find_window Segmira)

# The frame the window manager draws round a window: "X Y WIDTH HEIGHT".
frame() {
    local x y w h left right top bottom
    read -r x y w h < <(geometry "$1") || return 1
    read -r left right top bottom < <(property "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g') || return 1
    echo $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))
}
# Waits for the window to stand still where it was put, then checks it.
settled() { # settled WINDOW: the frame, once two readings agree
    local last="" now _
    for _ in $(seq 50); do
        now=$(frame "$1")
        [ -n "$now" ] && [ "$now" = "$last" ] && { echo "$now"; return; }
        last=$now
        sleep 0.1
    done
    echo "$last"
}

read -r fx fy fw fh < <(settled "$window")
check "the main window's frame ends at the screen's right edge" 500 $((fx + fw))
check "the main window's frame ends at the screen's bottom edge" 350 $((fy + fh))

# "Stay On Top", beyond the designed place's reach, takes a click.
read -r cx cy _ ch < <(geometry "$window")
xdotool mousemove --sync $((cx + 20)) $((cy + ch - 215 + 200)) click 1
sleep 0.5
property "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE &&
    pass "Stay On Top is within reach and takes a click" || fail "Stay On Top did not take a click"

xdotool key F10 Right Return Return
if wait_for window_shown About; then
    about=$(find_window About)
    read -r ax ay aw ah < <(settled "$about")
    check "the About box's frame ends at the screen's right edge" 500 $((ax + aw))
    check "the About box keeps its designed top, which fits" "160 yes" "$ay $( ((ay + ah <= 350)) && echo yes)"
else
    fail "F10, Right, Enter, Enter opened no About box"
fi

finish
