#!/bin/bash

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# The menus from the keyboard, on a real X server with real key input: F10
# selects the menu bar as Alt alone does; the arrows move along it, Enter
# opens a menu and takes its item, Escape leaves the bar; F10 again leaves
# it too. F10 with Shift or Ctrl held selects nothing. The field keeps its
# selection through the menus and the About box: Ctrl+C after it copies the
# byte. The style is the one QT_STYLE_OVERRIDE names, if any.
#
#   keyboard.sh PROGRAM
set -u

program=$1
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/mainwindow.sh"

start_x_session "$work" || { echo "FAIL: no X session"; exit 1; }

launch() { # sets $app and $window
    start_app "$program" >"$work/segmira.log" 2>&1
    window=$(wait_for_window Segmira) || { echo "FAIL: no window: $(cat "$work/segmira.log")"; exit 1; }
    wait_for sh -c "timeout $x_bound xdotool getwindowfocus | grep -qx $window" || { echo "FAIL: the window has no focus"; exit 1; }
    measure_window || { echo "FAIL: the main window was not painted"; exit 1; }
}
keys() { # keys KEY...: one at a time, spaced in time as a person types them
    local key
    for key in "$@"; do
        press "$key"
        sleep 0.2
    done
}
opens_about() { # opens_about COPIED KEY...: and after it Ctrl+C copies COPIED
    local copied=$1
    shift
    keys "$@"
    if wait_for_window About >/dev/null; then
        pass "$* opens the About box"
        keys Escape
        wait_for_no_window About || fail "Escape left the About box open"
        check "and after it Ctrl+C copies ${copied:-nothing}" "$copied" "$(clipboard ${copied:-nothing})"
    else
        fail "$* opened no About box"
    fi
}
opens_nothing() { # opens_nothing KEY...
    keys "$@"
    # What is shown is that nothing opens: only time shows that.
    sleep 0.5
    if find_window About >/dev/null; then
        fail "$* opened the About box"
        keys Escape
    else
        pass "$* opens nothing"
    fi
}
exits() { # exits KEY...: the program ends with a success status
    keys "$@"
    ended
    check "$* ends the program with success" 0 "$?"
}

launch
# Bar A lit: the field has the focus and its byte selected.
click_bar A
check "a click on bar A selects its byte" "00000001" "$(clipboard)"
opens_about 00000001 F10 Right Return Return
opens_about 00000001 Alt_L Right Return Return
opens_about 00000001 F10 Down Right Return
opens_nothing F10 Escape Right Return Return
opens_nothing F10 F10 Right Return Return
opens_nothing Alt_L Alt_L Right Return Return
opens_nothing Shift_L+F10 Right Return Return
opens_nothing Control_L+F10 Right Return Return
# The focus goes back to the control that had it: Tab takes it to Common
# Pin, and once the box is gone Down there chooses Anode, inverting the byte.
keys Tab
opens_about "" F10 Right Return Return
keys Down
check "after the box the focus is back on Common Pin, whose Down chooses Anode" "11111110" "$(clipboard)"
exits F10 Return Return

launch
exits Alt_L Down Return

finish
