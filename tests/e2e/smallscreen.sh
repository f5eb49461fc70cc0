#!/bin/bash

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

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

start_app "$program" >"$work/segmira.log" 2>&1
window=$(wait_for_window Segmira) || { echo "FAIL: no window: $(cat "$work/segmira.log")"; exit 1; }

# The frame once the window stands still where it was put: two readings a
# tenth of a second apart agree.
standing_still() {
    local first
    first=$(frame "$1") && sleep 0.1 && [ "$(frame "$1")" = "$first" ]
}
settled() { # settled WINDOW
    wait_for standing_still "$1"
    frame "$1"
}

read -r fx fy fw fh < <(settled "$window")
check "the main window's frame ends at the screen's right edge" 500 $((fx + fw))
check "the main window's frame ends at the screen's bottom edge" 350 $((fy + fh))

# "Stay On Top", beyond the designed place's reach, takes a click.
read -r cx cy _ _ < <(geometry "$window")
menubar=$(menubar_height "$window") || { echo "FAIL: the main window was not painted"; exit 1; }
xdotool mousemove --sync $((cx + 20)) $((cy + menubar + 200)) click 1
check_above "Stay On Top is within reach and takes a click" "$window" yes

press F10 Right Return Return
if about=$(wait_for_window About); then
    read -r ax ay aw ah < <(settled "$about")
    check "the About box's frame ends at the screen's right edge" 500 $((ax + aw))
    check "the About box keeps its designed top, which fits" "160 yes" "$ay $( ((ay + ah <= 350)) && echo yes)"
else
    fail "F10, Right, Enter, Enter opened no About box"
fi

finish
