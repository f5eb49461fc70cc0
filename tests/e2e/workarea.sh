#!/bin/bash

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# The work area on a screen with a panel: a panel along the left edge,
# 400 pixels wide, reserves its strip (a strut) across the main window's
# designed place, and the window opens beside it, moved the least; then the
# user drags the window by its title bar until it hangs over the screen's
# right edge, and it stays where it was dropped.
#
#   workarea.sh PROGRAM STRUTPANEL
set -u

program=$1
panel=$2
source "$(dirname "$0")/lib.sh"

start_x_session "$work" || { echo "FAIL: no X session"; exit 1; }

start_app "$panel" 400 >"$work/panel.log" 2>&1
work_area() { xprop -root _NET_WORKAREA | grep -q '= 400, 0, 624, 768'; }
wait_for work_area || { echo "FAIL: the panel's strut left the work area $(xprop -root _NET_WORKAREA)"; exit 1; }

start_app "$program" >"$work/segmira.log" 2>&1
window=$(wait_for_window Segmira) || { echo "FAIL: no window: $(cat "$work/segmira.log")"; exit 1; }
menubar_height "$window" >/dev/null || { echo "FAIL: the main window was not painted"; exit 1; }

# The frame's place once the window stands still: two readings a tenth of a
# second apart agree.
standing_still() {
    local first
    first=$(frame_place "$1") && sleep 0.1 && [ "$(frame_place "$1")" = "$first" ]
}
settled() { # settled WINDOW
    wait_for standing_still "$1"
    frame_place "$1"
}
read -r fx fy < <(settled "$window")
check "the frame stands beside the panel, at its designed height" "400 138" "$fx $fy"

# A drag of the title bar, in steps as a hand moves, that leaves the frame
# 500 pixels to the right and 100 down: past the screen's right edge.
read -r _ cy _ _ < <(geometry "$window")
grab_x=$((fx + 60)) grab_y=$(((fy + cy) / 2))
xdotool mousemove --sync "$grab_x" "$grab_y" mousedown 1
for step in 1 2 3 4 5; do
    xdotool mousemove --sync $((grab_x + 100 * step)) $((grab_y + 20 * step))
    sleep 0.1 # the steps of a drag are spaced in time, as a hand's are
done
xdotool mouseup 1
check "the dragged window stays where it was dropped" "$((fx + 500)) $((fy + 100))" "$(settled "$window")"

finish
