#!/bin/bash

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# The windows' pixels do not hang on the fonts a machine has: with a font
# set-up that sees only DejaVu, with one that sees no fonts at all, and with
# the system's own, chosen through FONTCONFIG_FILE, the main window and the
# About box are the same, pixel for pixel, as with the configuration the
# program makes for itself. The desktop's rendering choices, given as X
# resources, still reach the text, and so do the rules of a user's own font
# configuration.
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
# A shot of the window once it is painted: it shows more than one colour,
# and a second shot a tenth of a second later agrees.
painted() { # painted WINDOW FILE
    timeout 5 import -window "$1" "$2" && [ "$(convert "$2" -format '%k' info:)" -gt 1 ] && sleep 0.1 &&
        timeout 5 import -window "$1" "$2.again.png" && same_picture "$2" "$2.again.png"
}
shoot_windows() { # shoot_windows NAME [ENV...]
    local name=$1 app window about
    shift
    start_app env "$@" "$program" >"$work/$name.log" 2>&1
    window=$(wait_for_window Segmira) || { fail "$name: no window: $(cat "$work/$name.log")"; return 1; }
    menubar_height "$window" >/dev/null || { fail "$name: the window was not painted"; return 1; }
    import -window "$window" "$work/$name-main.png"
    press F10 Right Return Return
    about=$(wait_for_window About) || { fail "$name: F10, Right, Enter, Enter opened no About box"; return 1; }
    wait_for painted "$about" "$work/$name-about.png"
    signal_own TERM "$app"
    ended
    return 0
}

shoot_windows own || { finish; exit 1; }
[ -e /etc/fonts/fonts.conf ] || { echo "FAIL: the system has no fontconfig configuration"; exit 1; }
cp /etc/fonts/fonts.conf "$work/system.conf"
for setup in system dejavu none; do
    shoot_windows "$setup" FONTCONFIG_FILE="$work/$setup.conf" || continue
    for part in main about; do
        same_picture "$work/own-$part.png" "$work/$setup-$part.png" &&
            pass "$setup: the $part window as with the program's own font configuration" ||
            fail "$setup: the $part window differs from the one with the program's own font configuration"
    done
done

# The caption "Stay On Top", text alone on the window's background, cut out
# of the main window's shot NAME: its file, its number of colours, and
# whether any pixel is coloured rather than gray.
caption() { # caption NAME
    convert "$work/$1-main.png" -gravity SouthWest -crop 80x16+24+10 +repage "$work/$1-caption.png"
    echo "$work/$1-caption.png"
}
caption_colours() { convert "$(caption "$1")" -format '%k' info:; }
caption_tinted() { [ "$(convert "$(caption "$1")" -fx 'abs(r-g)+abs(g-b)' -format '%[fx:maxima > 0]' info:)" = 1 ]; }
# A desktop that hands Qt its X resources for text (Xfce, GNOME) sets them on
# this session's display for one start with the program's configuration and
# one with the system's; Qt's generic theme, so that a desktop's own theme
# plugin, where one is installed, changes nothing else.
with_resource() { # with_resource NAME RESOURCE: shoots NAME and NAME-system
    echo "$2" | xrdb -nocpp -merge
    shoot_windows "$1" XDG_CURRENT_DESKTOP=XFCE QT_QPA_PLATFORMTHEME=generic
    shoot_windows "$1-system" XDG_CURRENT_DESKTOP=XFCE QT_QPA_PLATFORMTHEME=generic FONTCONFIG_FILE="$work/system.conf"
    xrdb -nocpp -remove
}
with_resource subpixel 'Xft.rgba: rgb'
with_resource bilevel 'Xft.antialias: 0'
caption_tinted own && fail "the caption is tinted without a subpixel order" ||
    pass "the caption is gray without a subpixel order"
# The text alone: where the theme's palette tells an active window from an
# inactive one, the controls around it may be shot in either.
same_picture "$(caption subpixel-system)" "$(caption subpixel)" &&
    pass "Xft.rgba rgb: the caption as with the system's font configuration" ||
    fail "Xft.rgba rgb: the caption differs from the one with the system's font configuration"
[ "$(caption_colours own)" -gt 2 ] && pass "the caption is antialiased" || fail "the caption is not antialiased"
# Where the system's rules turn antialiasing on whatever the desktop says,
# the program follows the desktop.
check "Xft.antialias 0: the caption in two colours" 2 "$(caption_colours bilevel)"

# A user's own font configuration, named by either variable, is the one the
# program reads: the system's, with a rule of the user's that turns
# antialiasing off, which the text then follows.
mkdir "$work/user"
cat >"$work/user/fonts.conf" <<EOF
<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd"><fontconfig>
<include>$work/system.conf</include>
<match target="font"><edit name="antialias" mode="assign"><bool>false</bool></edit></match>
<cachedir>$work/fc-cache</cachedir></fontconfig>
EOF
shoot_windows user-file FONTCONFIG_FILE="$work/user/fonts.conf"
shoot_windows user-path FONTCONFIG_PATH="$work/user"
for setup in user-file user-path; do
    check "$setup: the user's rule is followed, the caption in two colours" 2 "$(caption_colours "$setup")"
done

finish
