#!/bin/bash

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# The main window on a display of 30 bits a pixel, 10 a channel, is the one
# on a display of 24, every group's frame drawn: at most 50 pixels differ by
# more than 3 % of a channel's range, in each of Qt's built-in styles.
#
#   depth.sh PROGRAM
set -u

program=$1
source "$(dirname "$0")/lib.sh"

# Shoots the main window on a display of that depth into NAME.png.
shoot() { # shoot NAME DEPTH [ENV...]
    local name=$1 depth=$2 window
    shift 2
    XVFB_SCREEN=1024x768x$depth start_x_session "$work" || { fail "$name: no X session"; return 1; }
    start_app env "$@" "$program" >"$work/$name.log" 2>&1
    if window=$(wait_for_window Segmira) && menubar_height "$window" >/dev/null; then
        import -window "$window" "$work/$name.png"
    else
        fail "$name: no window painted: $(cat "$work/$name.log")"
    fi
    signal_own TERM "$app"
    ended
    end_session
    [ -e "$work/$name.png" ]
}
# How many pixels of two shots of one size differ by more than 3 % in any channel.
pixels_apart() { # pixels_apart PICTURE PICTURE
    convert "$1" "$2" -alpha off -compose difference -composite -separate -evaluate-sequence max \
        -threshold 3% -format '%[fx:round(mean*w*h)]' info:
}

for style in fusion windows; do
    shoot "$style-24" 24 QT_STYLE_OVERRIDE=$style || continue
    shoot "$style-30" 30 QT_STYLE_OVERRIDE=$style || continue
    check "$style: the shots at 24 and 30 bits are of one size" \
        "$(identify -format '%wx%h' "$work/$style-24.png")" "$(identify -format '%wx%h' "$work/$style-30.png")"
    apart=$(pixels_apart "$work/$style-24.png" "$work/$style-30.png")
    [ -n "$apart" ] && [ "$apart" -le 50 ] && pass "$style: $apart pixels apart at 30 bits from 24" ||
        fail "$style: ${apart:-?} pixels differ by more than 3 % at 30 bits from 24"
done

finish
