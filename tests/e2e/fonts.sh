#!/bin/bash
# The windows' pixels do not hang on the fonts a machine has: with a font
# set-up that sees only DejaVu, and with one that sees no fonts at all, the
# main window and the About box are the same, pixel for pixel, as with the
# machine's own fonts.
#
#   fonts.sh PROGRAM
set -u

program=$1
source "$(dirname "$0")/lib.sh"

start_x_session "$work" || { echo "FAIL: no X session"; exit 1; }

# A fontconfig set-up of the test's own: the folders given, and a cache of
# its own.
font_setup() { # font_setup NAME [FOLDER...]
    local name=$1 folder
    shift
    {
        echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd"><fontconfig>'
        for folder in "$@"; do echo "<dir>$folder</dir>"; done
        echo "<cachedir>$work/fc-cache</cachedir></fontconfig>"
    } >"$work/$name.conf"
}
font_setup dejavu /usr/share/fonts/truetype/dejavu
font_setup none
[ -e /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ] || { echo "FAIL: DejaVu Sans is not installed"; exit 1; }
[ "$(FONTCONFIG_FILE=$work/dejavu.conf fc-list : family | sort -u | grep -cv '^DejaVu')" = 0 ] &&
    pass "the DejaVu set-up sees DejaVu alone" || fail "the DejaVu set-up sees other fonts"
[ -z "$(FONTCONFIG_FILE=$work/none.conf fc-list)" ] && pass "the empty set-up sees no font" ||
    fail "the empty set-up sees fonts"

# Shoots the main window and the About box, opened from the keyboard, into
# NAME-main.png and NAME-about.png.
shoot_windows() { # shoot_windows NAME [ENV...]
    local name=$1 app window about ch
    shift
    env "$@" "$program" >"$work/$name.log" 2>&1 &
    app=$!
    pids+=($app)
    wait_for window_shown Segmira ||
        { fail "$name: no window: $(cat "$work/$name.log")"; return 1; }
    window=$(find_window Segmira)
    read -r _ _ _ ch < <(geometry "$window")
    # Painted once bar A's gray is in it, one pixel inside the bar's bevel.
    wait_for sh -c "import -window $window $work/$name-main.png &&
        convert $work/$name-main.png -format '%[hex:u.p{42,$((ch - 215 + 26))}]' info: | grep -q 808080" ||
        { fail "$name: the window was not painted"; return 1; }
    xdotool key F10 Right Return Return
    wait_for window_shown About ||
        { fail "$name: F10, Right, Enter, Enter opened no About box"; return 1; }
    about=$(find_window About)
    sleep 0.5
    import -window "$about" "$work/$name-about.png"
    kill -TERM -- "-$app" 2>/dev/null
    wait "$app" 2>/dev/null
    return 0
}
same() { compare -metric AE "$1" "$2" null: >/dev/null 2>&1; } # the status: 0 when equal

shoot_windows system || { finish; exit 1; }
for setup in dejavu none; do
    shoot_windows "$setup" FONTCONFIG_FILE="$work/$setup.conf" || continue
    for part in main about; do
        same "$work/system-$part.png" "$work/$setup-$part.png" &&
            pass "$setup: the $part window as with the system's fonts" ||
            fail "$setup: the $part window differs from the one with the system's fonts"
    done
done

finish
