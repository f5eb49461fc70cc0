#!/bin/bash

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# The Windows program as a user meets it, under Wine: the zip unpacked into a
# folder of the test's own, segmira.exe started from it in a Wine prefix of
# its own on the test's Xvfb with openbox, driven with real X input, and
# read from the screen, the clipboard, the X window properties, and what
# Windows says of its windows (windowinfo.exe, in the same prefix).
#
#   e2e.sh ZIP WINDOWINFO.exe
set -u

zip=$1
windowinfo=$2
here=$(dirname "$0")
source "$here/../e2e/lib.sh"
source "$here/wine.sh"
on_cleanup=end_wine
# Wine names the class of a program's windows after its file.
window_class=segmira.exe

start_x_session "$work" || { echo "FAIL: no X session"; exit 1; }
own_wine_prefix "$work/wine" || { echo "FAIL: no Wine prefix"; exit 1; }
mkdir "$work/unzipped"
timeout 60 unzip -q "$zip" -d "$work/unzipped" || { echo "FAIL: $zip does not unzip"; exit 1; }
program=$(find "$work/unzipped" -name segmira.exe)
[ -f "$program" ] || { echo "FAIL: $zip holds no one segmira.exe"; exit 1; }

# Its texts have Windows' line ends, and name the exact source Qt was built
# from, with the options it was built with.
licences=$(dirname "$program")/licenses
unix_ends=$(grep -rlv $'\r$' "$licences")
check "every text of the zip has Windows' line ends" "" "$unix_ends"
grep -q $'^    qt6-base_[^ ]*\\.orig\\.tar\\.[a-z0-9]* [0-9]* SHA256:[0-9a-f]\\{64\\}\r$' "$licences/README.txt" &&
    pass "README.txt names Qt's source tarball by its SHA-256" || fail "README.txt names no source tarball with its SHA-256"
grep -q $'^    -DFEATURE_freetype=ON\r$' "$licences/Qt-configure-options.txt" &&
    pass "Qt's configure options are listed" || fail "no list of Qt's configure options"

# The keys of the prefix's registry, "user KEY" or "system KEY", one a line.
registry_keys() {
    local hive
    for hive in user system; do
        sed -n "s/^\[\(.*\)\] [0-9]*\$/$hive \1/p" "$WINEPREFIX/$hive.reg"
    done | LC_ALL=C sort -u
}
registry_keys >"$work/keys-before"

# Started from its own folder, as a double-click in Explorer starts it: it
# finds its DLLs and plugins beside it, and nothing of this machine's Qt.
start_app sh -c 'cd "$(dirname "$1")" && exec wine segmira.exe' start "$program" >"$work/segmira.log" 2>&1

# Wine's first start in a prefix takes a few seconds more than Qt's.
window=$(wait_seconds=30 wait_for_window Segmira) ||
    { echo "FAIL: the main window did not appear"; cat "$work/segmira.log"; exit 1; }
check "the window is the program's own" "_NET_WM_PID(CARDINAL) = $app" "$(property "$window" _NET_WM_PID)"

source "$here/../e2e/mainwindow.sh"
measure_window || { echo "FAIL: the window shows no bars"; exit 1; }

# What Windows says of a window: "X Y WIDTH HEIGHT CLIENT_WIDTH CLIENT_HEIGHT
# WORD...", as windowinfo.exe prints it; nothing where it finds none.
windows_says() {
    local said
    said=$(timeout 10 wine "$windowinfo" "$1" 2>/dev/null) || return 1
    echo "${said//$'\r'/}"
}
# windows_word TITLE WORD: whether Windows gives the window that word.
windows_word() { case " $(windows_says "$1") " in *" $2 "*) return 0 ;; esac; return 1; }
# Where Windows reports a window's frame once it stands still: two readings
# a fifth of a second apart agree.
windows_place() { local x y; read -r x y _ < <(windows_says "$1") && echo "$x $y"; }
standing_still() { local first; first=$(windows_place "$1") && [ -n "$first" ] && sleep 0.2 && [ "$(windows_place "$1")" = "$first" ]; }
settled_place() { wait_for standing_still "$1"; windows_place "$1"; }

# --- the window --------------------------------------------------------------

# The frame where the program puts it, as Windows reports it (the visible
# frame, which under Wine, without the invisible borders of Windows 10 and
# 11, is the window's rectangle), and the client of the designed size with
# the menu bar above.
if read -r wx wy ww wh wcw wch words < <(windows_says Segmira); then
    check "Windows: the frame at 360, 138" "360 138" "$wx $wy"
    check "Windows: the client 249 wide, 215 high below the menu bar" "249 215" "$wcw $((wch - menubar))"
    case " $words " in
    *" sizable "* | *" maximizable "*) fail "Windows: the window can be resized or maximised: $words" ;;
    *) pass "Windows: no resizing, no maximising" ;;
    esac
    check "X: the client as Windows has it" "$wcw $wch" "$cw $ch"
    read -r fx fy fw fh < <(geometry "$(frame_of "$window")")
    echo "seen: under Wine and openbox the frame stands at $fx, $fy, $fw x $fh, for Windows' $wx, $wy, $ww x $wh;" \
        "the client at $cx, $cy, $cw x $ch, with a menu bar of $menubar pixels"
else
    fail "Windows has no window Segmira"
fi

# Minimised and brought back, it stands where it stood, each time.
minimised() { property "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
shown_again() { ! minimised; }
for round in 1 2; do
    xdotool windowminimize "$window"
    wait_for minimised || fail "the window was not minimised"
    xdotool windowactivate "$window"
    wait_for shown_again || fail "the window did not come back"
    check "Windows: the frame at 360, 138 after it was minimised ($round)" "360 138" "$(settled_place Segmira)"
done

wait_for bars_gray_or_red && check "all bars gray at start" "" "$(bars_lit)" || fail "a bar is neither gray nor red"

# The texts measure as on Linux, where they fit the layout: the columns of
# the client that hold the data field's eight digits, and the group's title
# "Binary Data On Port:", are those of the Linux program in every style; the
# data's last digit stands under the legend's.
ink_columns() { # ink_columns X Y WIDTH HEIGHT: the first and last columns of text in the last shot
    read -r x y < <(at "$1" "$2")
    convert "$work/screen.png" -crop "$3x$4+$x+$y" +repage -colorspace gray -threshold 35% txt:- |
        awk -F'[,:]' -v x0="$1" '/gray\(0\)|#000000/ { if (first == "" || $1 < first) first = $1; if ($1 > last) last = $1 }
                                END { if (first != "") print x0 + first, x0 + last }'
}
# The field's inside, within its frame; the legend; the group's title row.
field=$(ink_columns 169 29 61 16)
check "the data's digits stand in their field as on Linux" "174 228" "$field"
check "the title \"Binary Data On Port:\" is whole, as on Linux" "129 237" "$(ink_columns 128 0 113 14)"
read -r _ legend_last < <(ink_columns 143 52 88 20)
field_last=${field#* }
[ -n "${legend_last:-}" ] && [ -n "$field_last" ] && [ $((legend_last - field_last)) -le 2 ] &&
    [ $((field_last - legend_last)) -le 2 ] && pass "the data's last digit under the legend's" ||
    fail "the legend ends at ${legend_last:-none}, the data at ${field_last:-none}"

# --- bars and the data through the clipboard ---------------------------------

click_bar A
check "a click lights bar A, and only A" "A" "$(bars_lit)"
check "Ctrl+C copies its byte" "00000001" "$(clipboard)"
click_bar A
check "a second click darkens it again" "" "$(bars_lit)"
click_bar B
click_bar C
check "the digit one" "BC" "$(bars_lit)"
check "the digit one's byte" "00000110" "$(clipboard)"

# --- options -----------------------------------------------------------------

click $(at $((128 + 16 + 20)) $((96 + 8)))
check "Swapped writes bit 0 first" "01100000" "$(clipboard)"
click $(at $((128 + 8 + 30)) $((120 + 44)))
check "Anode inverts every digit" "10011111" "$(clipboard)"
check "and the bars stay" "BC" "$(bars_lit)"

click $(at $((8 + 20)) $((192 + 8)))
wait_for sh -c "xprop -id $window _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" &&
    pass "Stay On Top sets _NET_WM_STATE_ABOVE" || fail "no _NET_WM_STATE_ABOVE: $(net_state)"
windows_word Segmira topmost && pass "Windows: the window is topmost" || fail "Windows: not topmost: $(windows_says Segmira)"
click $(at $((8 + 20)) $((192 + 8)))
wait_for sh -c "! xprop -id $window _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" &&
    pass "clearing it clears _NET_WM_STATE_ABOVE" || fail "still above: $(net_state)"
! windows_word Segmira topmost && pass "Windows: no longer topmost" || fail "Windows: still topmost"

# --- the About box -----------------------------------------------------------

open_about_by_keys() { press F10 Right Return Return; about=$(wait_for_window About); }

open_about
if [ -n "$about" ]; then
    check "About: transient for the main window" "$(printf 'WM_TRANSIENT_FOR(WINDOW): window id # 0x%x' "$window")" \
        "$(property "$about" WM_TRANSIENT_FOR)"
    windows_word About owned && pass "Windows: the box is owned by the main window" ||
        fail "Windows: the box has no owner: $(windows_says About)"
    check "Windows: the box at 387, 160 at its first opening" "387 160" "$(settled_place About)"
    click_bar D
    shoot
    check "while it is open a click on bar D changes nothing" "808080" "$(bar_pixel D)"
    xdotool key Return
    about_closed && pass "Enter closes it" || fail "Enter left it open"
    click_bar D
    check "then the bars take clicks again" "BCD" "$(bars_lit)"
else
    fail "Help > About opened no window"
fi

# Opened again by mouse and by keyboard, and closed each way, the box stands
# at the same place each time: corrected once for the frame, never again.
close_about() { # close_about WAY
    local ax ay aw
    case $1 in
    escape) press Escape ;;
    space) press space ;;
    ok) read -r ax ay _ _ < <(geometry "$about") && click $((ax + 101)) $((ay + 114)) ;;
    button) read -r ax ay aw _ < <(geometry "$(frame_of "$about")") &&
        xdotool mousemove --sync $((ax + aw - 11)) $((ay + 10)) click 1 ;;
    esac
    about_closed
}
opening=2
for way in keys:escape mouse:space keys:ok mouse:button; do
    if [ "${way%:*}" = keys ]; then open_about_by_keys; else open_about; fi
    if [ -n "$about" ]; then
        check "Windows: the box at 387, 160 at opening $opening (${way%:*})" "387 160" "$(settled_place About)"
        close_about "${way#*:}" && pass "closed by ${way#*:}" || fail "${way#*:} left it open"
    else
        fail "opening $opening (${way%:*}) showed no About box"
    fi
    opening=$((opening + 1))
done

# A place the user dragged the box to is kept at its next opening.
open_about
drag_title "$about" 100 50
dragged=$(settled_place About)
check "Windows: the box dragged 100 right and 50 down" "487 210" "$dragged"
xdotool key Return
about_closed || fail "Enter left the dragged box open"
open_about
check "Windows: the dragged box opens again where it was left" "$dragged" "$(settled_place About)"
xdotool key Return
about_closed || fail "Enter left the box open"

# --- leaving -----------------------------------------------------------------

menu_item 15
ended
check "File > Exit ends the program with status 0" "0" "$?"

# The program reads no settings; Qt's FreeType font engine creates two empty
# keys through QSettings where they are missing, and nothing else may be new.
# Wine writes its registry out as its server ends.
timeout 30 wineserver --wait
added=$(LC_ALL=C comm -13 "$work/keys-before" <(registry_keys) |
    grep -vxF -e 'user Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts' \
        -e 'system Software\\Microsoft\\Avalon.Graphics\\DISPLAY1')
check "a run adds no registry key beyond the two of Qt's font engine" "" "$added"

finish
