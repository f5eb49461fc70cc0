#!/bin/bash

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# Segmira on the desktops people run, each started by the test itself:
#   xfwm4    Xfce's window manager, which obeys the windows' hints
#   gnome    GNOME's compositor, mutter, in headless mode: Wayland with
#            Xwayland beside it, and no platform chosen for Qt
#   wayland  the same compositor without X: the program on Wayland itself
#   plasma   Plasma's compositor, KWin, with Xwayland, and the program in
#            Plasma's environment: its platform theme and style
#   plasma-dark  the same in Plasma's Breeze Dark colour scheme, at start and
#            switched to from Breeze Light while the program runs
#   labwc    the Raspberry Pi's compositor, labwc, with Xwayland
#
#   desktops.sh PROGRAM XTESTPOINTER xfwm4|gnome|wayland|plasma|plasma-dark|labwc
#
# The pointer is moved and clicked with XTESTPOINTER, through XTEST, which
# reaches the window through the compositor where an Xwayland hands its
# emulated input on to it.
set -u

program=$1
pointer=$2
desktop=$3
source "$(dirname "$0")/lib.sh"

launch() { # launch [ENV...]: the program as the desktop starts it; sets $app
    start_app env -u QT_QPA_PLATFORM "$@" "$program" >"$work/segmira.log" 2>&1
}
wait_for_main() {
    window=$(wait_for_window Segmira) || { echo "FAIL: the main window did not appear"; cat "$work/segmira.log"; exit 1; }
    read -r cx cy cw _ < <(geometry "$window")
    menubar=$(menubar_height "$window") || { echo "FAIL: the main window was not painted"; exit 1; }
}
# A point of the window's client area, below its menu bar, on the screen.
client_at() { echo $((cx + $1)) $((cy + menubar + $2)); }
# The pointer tool, bounded in time like every X client here.
move_pointer() { timeout "$x_bound" "$pointer" "$@"; }
click() { # click X Y
    move_pointer "$1" "$2" click || fail "no click at $1, $2"
    move_pointer 5 5
    sleep 0.6
}
# Help > About, from the menu bar; sets $about.
open_about() {
    local shown
    shown=$(shown_windows)
    move_pointer $((cx + 45)) $((cy + menubar / 2)) click || fail "no click on Help"
    wait_for more_shown_than "$shown"
    xdotool key Down Return
    about=$(wait_for_window About)
}
about_closed() { wait_for_no_window About; }
# The colour of one pixel of a window, as RRGGBB: the compositor's windows are
# not in a shot of the root window, so the window itself is read.
window_pixel() { # window_pixel WINDOW X Y
    timeout 5 import -window "$1" "$work/window.png" && colour_at "$work/window.png" "$2" "$3"
}
bar_a_pixel() { window_pixel "$window" 42 $((menubar + 26)); }

# KWin offers to minimise any dialog with the window it belongs to, whatever
# the dialog asks; elsewhere the About box must not minimise.
about_stays_unminimised=1
window_settings() { # the checks every desktop that obeys the hints must pass
    check "frame placed at 360, 138" "360 138" "$(frame_place "$window")"
    check "client width" "249" "$cw"
    check_actions "the main window closes and minimises, and is not maximised or resized" "$window" \
        CLOSE MINIMIZE -- MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE
    open_about
    if [ -n "$about" ]; then
        check_actions "the About box closes, and is not${about_stays_unminimised:+ minimised,} maximised or resized" "$about" \
            CLOSE -- ${about_stays_unminimised:+MINIMIZE} MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE
        check "the About box is transient for the main window" \
            "$(printf 'WM_TRANSIENT_FOR(WINDOW): window id # 0x%x' "$window")" "$(property "$about" WM_TRANSIENT_FOR)"
        click $(client_at 48 160) # bar D, below the box
        check "while About is open a click on bar D changes nothing" "808080" \
            "$(window_pixel "$window" 42 $((menubar + 154)))"
        xdotool key Escape
        about_closed && pass "Escape closes the About box" || fail "Escape left the About box open"
    else
        fail "Help > About opened no window"
    fi
}

case $desktop in
xfwm4)
    start_x_session "$work" xfwm4 || { echo "FAIL: no Xfce session"; exit 1; }
    launch
    wait_for_main
    window_settings
    ;;
gnome)
    start_gnome_session "$work" x11 || { echo "FAIL: no GNOME session"; exit 1; }
    launch XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
    wait_for_main
    pass "with Wayland and X both there, the window is an X window"
    window_settings

    click $(client_at $((8 + 8)) $((192 + 8))) # Stay On Top
    check_above "Stay On Top sets _NET_WM_STATE_ABOVE" "$window" yes
    check "the window keeps its place on top" "360 138" "$(frame_place "$window")"
    click $(client_at $((8 + 8)) $((192 + 8)))
    check_above "clearing it clears _NET_WM_STATE_ABOVE" "$window" no

    check "bar A starts gray" "808080" "$(bar_a_pixel)"
    click $(client_at 56 32)
    check "a click turns bar A red" "FF0000" "$(bar_a_pixel)"
    ;;
plasma)
    start_kwin_session "$work" || { echo "FAIL: no Plasma session"; exit 1; }
    about_stays_unminimised=""
    launch XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=6
    wait_for_main
    pass "with Wayland and X both there, the window is an X window"
    window_settings
    check "bar A starts gray" "808080" "$(bar_a_pixel)"
    click $(client_at 56 32)
    check "a click turns bar A red" "FF0000" "$(bar_a_pixel)"
    ;;
plasma-dark)
    start_kwin_session "$work" || { echo "FAIL: no Plasma session"; exit 1; }
    # The program's own settings, as Plasma's: the scheme's colours in kdeglobals.
    export XDG_CONFIG_HOME=$work/config
    mkdir -p "$XDG_CONFIG_HOME"
    schemes=/usr/share/color-schemes
    use_scheme() { cp "$schemes/$1.colors" "$XDG_CONFIG_HOME/kdeglobals"; }
    [ -e "$schemes/BreezeDark.colors" ] && [ -e "$schemes/BreezeLight.colors" ] ||
        { echo "FAIL: Plasma's Breeze colour schemes are not installed in $schemes"; exit 1; }
    plasma_window() { # plasma_window PICTURE: started, bar A clicked, shot
        launch XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=6
        wait_for_main
        click $(client_at 56 32)
        timeout 10 import -window "$window" "$1"
    }
    # contrast_at DESCRIPTION PICTURE GROUND_X GROUND_Y X Y WIDTH HEIGHT RATIO,
    # in client coordinates below the menu bar.
    contrast_at() {
        local description=$1 picture=$2 found
        found=$(/usr/bin/python3 "$(dirname "$0")/contrast.py" "$picture" "$3" $(($4 + menubar)) "$5" $(($6 + menubar)) "$7" "$8" "$9") &&
            pass "$description" || fail "$description: $found"
    }
    use_scheme BreezeDark
    plasma_window "$work/fresh.png"
    # The legend against its group's background; the letters of a red and a
    # gray bar against their fills; the left half of each box and of the
    # radio item not chosen against the window's background.
    contrast_at "Breeze Dark: the legend reads at 4.5 : 1" "$work/fresh.png" 140 84 143 52 88 20 4.5
    contrast_at "Breeze Dark: A on its red bar reads at 4.5 : 1" "$work/fresh.png" 42 26 42 26 45 13 4.5
    contrast_at "Breeze Dark: B on its gray bar reads at 4.5 : 1" "$work/fresh.png" 90 42 90 42 13 45 4.5
    contrast_at "Breeze Dark: the Swapped box's edge shows at 3 : 1" "$work/fresh.png" 124 104 144 96 7 17 3
    contrast_at "Breeze Dark: the Stay On Top box's edge shows at 3 : 1" "$work/fresh.png" 4 200 8 192 7 17 3
    contrast_at "Breeze Dark: the Anode item's edge shows at 3 : 1" "$work/fresh.png" 124 166 144 158 7 16 3
    signal_own TERM "$app"
    ended >/dev/null

    use_scheme BreezeLight
    plasma_window "$work/light.png"
    use_scheme BreezeDark
    # What Plasma's settings say to every program once the scheme is applied.
    timeout 5 dbus-send --session --type=signal /KGlobalSettings org.kde.KGlobalSettings.notifyChange int32:0 int32:0
    # The menu bar, and the line Breeze draws under it, keep the colours of
    # the scheme the program started in, as a plain Qt window's menu bar
    # there does: that is Qt's and Plasma's part. The rest is the window's,
    # repainted once the program has read the new scheme.
    crop_below_menu() { convert "$1" -crop "+0+$((menubar + 1))" +repage "$2"; }
    crop_below_menu "$work/fresh.png" "$work/fresh-client.png"
    switched_as_fresh() {
        timeout 10 import -window "$window" "$work/switched.png" &&
            crop_below_menu "$work/switched.png" "$work/switched-client.png" &&
            same_picture "$work/fresh-client.png" "$work/switched-client.png"
    }
    wait_for switched_as_fresh
    same_picture "$work/light.png" "$work/switched.png" && fail "switched to Breeze Dark, the window did not change"
    same_picture "$work/fresh-client.png" "$work/switched-client.png" &&
        pass "switched to Breeze Dark while it runs, the window below its menu bar's line is as started in it" ||
        fail "switched to Breeze Dark while it runs, the window below its menu bar's line differs from a start in it"
    ;;
labwc)
    start_labwc_session "$work" || { echo "FAIL: no labwc session"; exit 1; }
    launch XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=labwc:wlroots
    wait_for_main
    pass "with Wayland and X both there, the window is an X window"
    # labwc draws its frames on the Wayland side, where X does not see them,
    # and puts the client, not the frame, at the place the window asks for.
    check "client placed at 360, 138" "360 138" "$cx $cy"
    check "client width" "249" "$cw"
    check "bar A starts gray" "808080" "$(bar_a_pixel)"
    click $(client_at 56 32)
    check "a click turns bar A red" "FF0000" "$(bar_a_pixel)"
    # labwc 0.8 leaves Stay On Top undone (it ignores _NET_WM_STATE_ABOVE);
    # the window keeps its place and answers.
    timeout 5 import -window "$window" "$work/unticked.png"
    click $(client_at $((8 + 8)) $((192 + 8)))
    timeout 5 import -window "$window" "$work/ticked.png"
    same_picture "$work/unticked.png" "$work/ticked.png" && fail "a click on Stay On Top changed nothing" ||
        pass "a click ticks Stay On Top"
    read -r cx cy cw _ < <(geometry "$window")
    check "after Stay On Top the client keeps its place and width" "360 138 249" "$cx $cy $cw"
    click $(client_at 56 32)
    check "and a click turns bar A gray again" "808080" "$(bar_a_pixel)"
    ;;
wayland)
    start_gnome_session "$work" no-x11 || { echo "FAIL: no Wayland session"; exit 1; }
    # The client's side of the protocol: the registry asked for while the
    # platform starts, then a toplevel named Segmira whose surface gets a
    # picture once the compositor has configured it. An object is written
    # interface@id up to libwayland 1.22, interface#id since.
    launch WAYLAND_DEBUG=client
    shown() {
        awk '/wl_display[@#]1\.get_registry\(/ {registry = 1}
             registry && /xdg_toplevel[@#][0-9]+\.set_title\("Segmira"\)/ {titled = 1}
             titled && /xdg_surface[@#][0-9]+\.ack_configure/ {configured = 1}
             configured && /wl_surface[@#][0-9]+\.attach\(wl_buffer[@#]/ {found = 1}
             END {exit !found}' "$work/segmira.log"
    }
    wait_for shown && pass "on Wayland alone the window is shown" ||
        fail "no window shown on Wayland: $(grep -v '^\[' "$work/segmira.log" | head -5)"
    end_session
    pids=()
    start_gnome_session "$work" no-x11 || { echo "FAIL: no second Wayland session"; exit 1; }
    # Named an X display that cannot be opened, as a stale DISPLAY is, it
    # falls back to Wayland without a word about X.
    launch DISPLAY=:0.none
    # What is shown is that it goes on running: only time shows that.
    sleep 3
    ours "$app" && pass "it runs on Wayland" || fail "it ended on Wayland"
    check "and says nothing on stderr" "" "$(cat "$work/segmira.log")"
    ;;
*)
    echo "usage: desktops.sh PROGRAM XTESTPOINTER xfwm4|gnome|wayland|plasma|plasma-dark|labwc"
    exit 2
    ;;
esac

finish
