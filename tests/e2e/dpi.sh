#!/bin/bash

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# The layout at the desktop's font settings: with Xft.dpi at 96, 120 and 144
# the window is the same, pixel for pixel where the style's own indicators
# are not; at 192 dpi, a screen really twice as dense, every size and place
# is exactly twice.
#
#   dpi.sh PROGRAM
set -u

program=$1
source "$(dirname "$0")/lib.sh"

XVFB_SCREEN=1600x1200x24 start_x_session "$work" || { echo "FAIL: no X session"; exit 1; }

# Starts the program at a setting and measures it: sets scale, window, cx, cy,
# cw, ch (the X window: menu bar and client), menubar and place.
measure() { # measure DPI
    local dpi=$1
    scale=$((dpi >= 192 ? 2 : 1))
    echo "Xft.dpi: $dpi" | xrdb -merge
    start_app "$program" >"$work/segmira.log" 2>&1
    window=$(wait_for_window Segmira) || { fail "$dpi dpi: no window: $(cat "$work/segmira.log")"; return 1; }
    read -r cx cy cw ch < <(geometry "$window")
    menubar=$(menubar_height "$window" "$scale") || { fail "$dpi dpi: the window was not painted"; return 1; }
    place=$(frame_place "$window")
    import -window root "$work/screen.png"
}
crop() { # crop X Y W H FILE: a part of the client, in layout units, from the last shot
    convert "$work/screen.png" -crop "$(($3 * scale))x$(($4 * scale))+$((cx + $1 * scale))+$((cy + menubar + $2 * scale))" \
        +repage "$5"
}
stop() {
    signal_own TERM "$app"
    ended
}

for dpi in 96 120 144; do
    measure $dpi || continue
    check "$dpi dpi: client 249 wide" "249" "$cw"
    check "$dpi dpi: client 215 high below the menu bar" "215" "$((ch - menubar))"
    check "$dpi dpi: frame at 360, 138" "360 138" "$place"
    crop 8 0 113 185 "$work/digit-$dpi.png"
    crop 132 25 99 47 "$work/data-$dpi.png"
    if [ "$dpi" = 96 ]; then
        base_cw=$cw base_ch=$ch base_menubar=$menubar
    else
        same_picture "$work/digit-96.png" "$work/digit-$dpi.png" && pass "$dpi dpi: the digit's group as at 96 dpi" ||
            fail "$dpi dpi: the digit's group differs from 96 dpi"
        same_picture "$work/data-96.png" "$work/data-$dpi.png" && pass "$dpi dpi: Data:, the field and the legend as at 96 dpi" ||
            fail "$dpi dpi: Data:, the field or the legend differs from 96 dpi"
    fi
    stop
done

if measure 192; then
    check "192 dpi: the window twice as wide" "$((2 * base_cw))" "$cw"
    check "192 dpi: twice as high" "$((2 * base_ch))" "$ch"
    check "192 dpi: the menu bar twice as high" "$((2 * base_menubar))" "$menubar"
    check "192 dpi: the frame at twice the place" "720 276" "$place"
    stop
fi

finish
