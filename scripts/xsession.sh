# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# Sourced by the bash scripts and tests that need a desktop session of their
# own: a working folder ($work) that goes with the script, the sessions, and
# the program's windows as the X server shows them. The script runs in a
# PID namespace of its own (scripts/confine.sh). Every process started here
# runs in a process group of its own, whose id goes into the array `pids`,
# beside the time it started; end_session ends them all by those ids,
# within a few seconds, whatever state they are in, and so does the
# script's end. A number is signalled only while it still names the process
# started (a number freed is given to the next process), never once that
# has ended. Every wait is bounded in time: wait_for's fifteen seconds, or
# `wait_seconds` where it is set; every call of an X client below, and in
# the scripts that source this, ten. A display whose server has ended is not
# the session's any more: a query of it fails at once, and ends its wait.
#
#   start_x_session WORK [openbox|xfwm4]   (XVFB_SCREEN sets the screen, 1024x768x24)
#       Xvfb on a free display, a session bus, then the window manager once
#       the bus is there; exports DISPLAY, DBUS_SESSION_BUS_ADDRESS and a
#       private XDG_RUNTIME_DIR. Returns non-zero, saying why, on failure.
#   start_gnome_session WORK [x11|no-x11]
#       mutter in headless mode on its own session bus, as GNOME runs it:
#       Wayland, with Xwayland beside it unless no-x11; exports
#       WAYLAND_DISPLAY, and DISPLAY and XAUTHORITY when there is X.
#   start_kwin_session WORK
#       Plasma's compositor, KWin, on a virtual screen of its own (1024x768)
#       with Xwayland, on its own session bus and settings, which let xdotool
#       and xtestpointer emulate input; exports WAYLAND_DISPLAY and DISPLAY
#       as KWin gives them to the programs it starts.
#   start_labwc_session WORK
#       labwc, the Raspberry Pi's compositor, on a headless screen of wlroots
#       (1280x720) with Xwayland, on its own session bus and settings;
#       exports WAYLAND_DISPLAY and DISPLAY as labwc gives them to the
#       programs it starts.
#   end_session
#       ends everything in `pids`; succeeds whatever state they were in, so
#       that a caller under `set -e` keeps its own status.
#   start_app COMMAND...
#       COMMAND in the background, with the caller's redirections; sets $app.
#   own PID...
#       counts a process started in the background as the session's.
#   ours PID
#       whether PID still names the process the session started as it.
#   signal_own SIGNAL PID...
#       sends SIGNAL to the process group of each that is still ours, or to
#       what is left of the group once its first process has ended.
#   ended
#       waits for $app to end and gives its status; ends it and gives 124
#       when it does not.
#   wait_for COMMAND...
#       runs COMMAND until it succeeds, for fifteen seconds or wait_seconds;
#       a COMMAND that calls give_up REASON ends the wait at once, saying why.
#   wait_for_window TITLE [CLASS]      (CLASS: WM_CLASS's class, window_class: Segmira)
#       the id of that visible window once it is shown; wait_for_no_window
#       waits for none to be left.
#   geometry WINDOW
#       "X Y WIDTH HEIGHT" on the screen; nothing once the window is gone.
#   menubar_height WINDOW [SCALE]
#       waits for Segmira's main window to paint its layout and measures its
#       menu bar in the window's own pixels (SCALE 2 on a doubled screen).

# Each background job its own process group, so that a test ends a program
# together with whatever that program started. A test that is stopped ends
# through its exit trap, which ends the session.
source "$(dirname "${BASH_SOURCE[0]}")/confine.sh"
set -m
trap 'exit 143' TERM INT HUP

work=$(mktemp -d)
pids=()
declare -A started_at=()
# The process of the display server the session's X clients talk to.
display_server=""
# What a script starts beyond the session (the programs of a Wine prefix),
# the command in on_cleanup ends, before the session goes.
on_cleanup=:
# The clean-up never changes the status the test or script ends with.
cleanup() {
    local status=$? mount
    $on_cleanup || :
    end_session || :
    # A desktop portal that the session's bus started can leave its file
    # system mounted in the runtime folder once it has been ended.
    while read -r _ mount _; do
        case $mount in "$work"/*) umount -l "$mount" 2>/dev/null || fusermount3 -uz "$mount" 2>/dev/null || :;; esac
    done </proc/mounts
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

# The X clients the scripts call, each bounded in time: a query or a key
# press that a stopped program, a busy compositor or a gone display leaves
# unanswered ends after ten seconds with status 124 instead of hanging the
# script. A client called inside "sh -c" is bounded there itself.
x_bound=10
for client in import xdotool xdpyinfo xmodmap xprop xrdb xwininfo; do
    eval "$client() { own_display || return 1; timeout \$x_bound $client \"\$@\"; }"
done
unset client

# The time a process started, in clock ticks since the machine's start, as
# $start_ticks; fails when no process has the number. The name in the line
# may hold spaces and parentheses: the fields after it are counted.
read_start() { # read_start PID
    local stat fields
    start_ticks=""
    read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
    read -ra fields <<<"${stat##*) }"
    start_ticks=${fields[19]}
}
own() {
    local pid
    for pid; do
        pids+=("$pid")
        # One that has ended already, and been waited for, is not signalled.
        read_start "$pid" || :
        started_at[$pid]=${start_ticks:-ended}
    done
}
ours() { read_start "$1" && [ "$start_ticks" = "${started_at[$1]:-}" ]; }
# A group outlives its first process while others are in it, and its number
# is given to no new process until the last of them has gone: while no
# process has the number, what has it as its group started after the first.
signal_own() { # signal_own SIGNAL PID...
    local signal=$1 pid stat line fields member
    shift
    for pid; do
        if ours "$pid"; then
            kill "-$signal" -- "-$pid" 2>/dev/null || kill "-$signal" "$pid" 2>/dev/null || :
            continue
        fi
        [ "${started_at[$pid]:-ended}" != ended ] && [ ! -e "/proc/$pid" ] || continue
        for stat in /proc/[0-9]*/stat; do
            read -r line 2>/dev/null <"$stat" || continue
            read -ra fields <<<"${line##*) }"
            member=${stat#/proc/}
            member=${member%/stat}
            [ "${fields[2]}" = "$pid" ] && [ "${fields[19]}" -ge "${started_at[$pid]}" ] &&
                kill "-$signal" "$member" 2>/dev/null || :
        done
    done
}
# The session's display is the one its server still holds; a number freed
# is taken by the next server that starts.
own_display() {
    [ -z "$display_server" ] || ours "$display_server" ||
        give_up "the display server of ${DISPLAY:-}${WAYLAND_DISPLAY:+ and $WAYLAND_DISPLAY} has ended"
}

# Waits up to fifteen seconds (a sanitizer build starts slowly), or
# wait_seconds, for a command to succeed; a command that finds it never will
# calls give_up.
give_up() { # give_up REASON: fails, and ends the wait it is in at once
    wait_given_up=$1
    return 1
}
wait_given_up=""
now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }
wait_for() {
    local deadline=$(($(now_us) + ${wait_seconds:-15} * 1000000))
    wait_given_up=""
    until "$@" >/dev/null 2>&1; do
        [ -z "$wait_given_up" ] || { echo "$wait_given_up" >&2; return 1; }
        [ "$(now_us)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

start_app() {
    "$@" &
    app=$!
    own "$app"
}
gone() { ! ours "$1"; }
ended() {
    if wait_for gone "$app"; then
        wait "$app"
        return
    fi
    signal_own KILL "$app"
    wait "$app" 2>/dev/null
    return 124
}

# The first visible window of that name whose WM_CLASS class is CLASS (by
# default window_class: Segmira's own, or what Wine gives the Windows
# program's windows). The class keeps out other clients' windows of the same
# name, such as the frames that mutter's frame client (mutter-x11-frames)
# titles after the windows they surround.
window_class=Segmira
find_window() { # find_window TITLE [CLASS]
    local id
    own_display || return 1
    for id in $(timeout 5 xdotool search --onlyvisible --class "^${2:-$window_class}\$" 2>/dev/null); do
        [ "$(timeout 5 xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && { echo "$id"; return; }
    done
    return 1
}
wait_for_window() { wait_for find_window "$@" && find_window "$@"; }
no_window() { ! find_window "$@"; }
wait_for_no_window() { wait_for no_window "$@"; }

geometry() {
    [ -n "$1" ] || return 1
    own_display || return 1
    timeout 5 xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^ *Width/ {w=$NF} /^ *Height/ {h=$NF} END {if (w) print x, y, w, h}'
}

# Bar A's gray fill starts one pixel inside its bevel, 25 layout pixels below
# the menu bar, and runs on for eight rows and more, which no antialiased
# text does; column 85 crosses it clear of the menus' names and the captions.
# The window itself is shot: a compositor's windows are not in a shot of the
# root window. A display of 30 bits gives a shot of 16 bits a channel, read
# in 8.
bar_a_fill_row() { # bar_a_fill_row WINDOW SCALE
    own_display || return 1
    timeout 5 xwininfo -id "$1" >/dev/null 2>&1 || give_up "the window $1 has gone" || return 1
    timeout 5 import -window "$1" "$work/menubar.png" 2>/dev/null &&
        convert "$work/menubar.png" -crop "1x$((150 * $2))+$((85 * $2))+0" +repage -depth 8 txt:- |
        awk -F'[,:]' '/#808080/ {if (!run++) first = $2; if (run == 8 && !found++) print first; next} {run = 0}' | grep .
}
menubar_height() {
    local scale=${2:-1} row
    wait_for bar_a_fill_row "$1" "$scale" && row=$(bar_a_fill_row "$1" "$scale") || return 1
    echo $((row - 25 * scale))
}

none_ours() {
    local pid
    for pid in "${pids[@]}"; do ! ours "$pid" || return 1; done
}
end_session() {
    local pid
    signal_own TERM "${pids[@]}"
    wait_seconds=5 wait_for none_ours || :
    # A traced program holds off SIGTERM until its tracer lets it go.
    # Most are gone by now, and are not signalled again.
    signal_own KILL "${pids[@]}"
    # Only those not yet waited for: the number of one that has been may
    # be another child's now.
    for pid in "${pids[@]}"; do ! ours "$pid" || wait "$pid" 2>/dev/null || :; done
    pids=()
    started_at=()
    display_server=""
}

private_runtime() {
    XDG_RUNTIME_DIR=$1/runtime
    rm -rf "$XDG_RUNTIME_DIR"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
}

# A session bus of the test's own, as a desktop session has one; started
# once the display is known, so that what it starts finds the display.
start_session_bus() {
    local work=$1
    rm -f "$work/bus-address"
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" --print-address=3 \
        3>"$work/bus-address" >"$work/dbus.log" 2>&1 &
    own $!
    wait_for test -s "$work/bus-address" || { echo "the session bus did not start"; cat "$work/dbus.log"; return 1; }
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus-address")
    export DBUS_SESSION_BUS_ADDRESS
}

start_x_session() {
    local work=$1 manager=${2:-openbox}
    private_runtime "$work"
    # Xvfb picks a free display number itself and writes it to fd 3, so that
    # sessions started side by side never race for one.
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -noreset -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    own $!
    display_server=$!
    wait_for test -s "$work/display" || { echo "Xvfb did not start"; cat "$work/xvfb.log"; return 1; }
    export DISPLAY=":$(head -n 1 "$work/display")"
    wait_for xdpyinfo || { echo "Xvfb does not answer"; cat "$work/xvfb.log"; return 1; }
    start_session_bus "$work" || return 1

    rm -f "$work/wm-ready"
    case $manager in
    openbox)
        # openbox names its check window before it manages anything; the
        # start-up command runs once it does.
        openbox --startup "touch $work/wm-ready" >"$work/wm.log" 2>&1 &
        own $!
        wait_for test -e "$work/wm-ready" || { echo "openbox did not start"; cat "$work/wm.log"; return 1; }
        ;;
    xfwm4)
        xfwm4 --compositor=off --sm-client-disable >"$work/wm.log" 2>&1 &
        own $!
        # xfwm4 takes the screen's manager selection once it manages it.
        wait_for sh -c "timeout $x_bound xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" ||
            { echo "xfwm4 did not start"; cat "$work/wm.log"; return 1; }
        ;;
    *)
        echo "no such window manager: $manager"
        return 1
        ;;
    esac
}

# The compositors' X servers lock their displays by files that name them by
# their numbers in this PID namespace: scripts/confine.sh removes them at the
# end where they are left.
took_display() { # took_display DISPLAY...
    local display
    [ -n "${SEGMIRA_CONFINED:-}" ] || return 0
    for display; do echo "${display#:}" >>"$SEGMIRA_CONFINED/x-displays"; done
}

start_gnome_session() {
    local work=$1 x11=${2:-x11} socket
    private_runtime "$work"
    unset DISPLAY XAUTHORITY
    start_session_bus "$work" || return 1
    socket=segmira-test-$$
    local options=(--headless --wayland --virtual-monitor 1280x1024 --wayland-display="$socket")
    [ "$x11" = no-x11 ] && options+=(--no-x11)
    GSETTINGS_BACKEND=memory mutter "${options[@]}" >"$work/mutter.log" 2>&1 &
    own $!
    # mutter holds the sockets of its displays, the X one too.
    display_server=$!
    wait_for test -S "$XDG_RUNTIME_DIR/$socket" || { echo "mutter did not start"; cat "$work/mutter.log"; return 1; }
    export WAYLAND_DISPLAY=$socket
    [ "$x11" = no-x11 ] && return 0
    local display
    wait_for grep -q "Using public X11 display" "$work/mutter.log" ||
        { echo "mutter started no Xwayland"; cat "$work/mutter.log"; return 1; }
    display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/mutter.log" | head -n 1)
    export DISPLAY=$display
    # and one more for its own services, which it locks too
    took_display "$display" "$(sed -n 's/.*(using \(:[0-9]*\) for managed services).*/\1/p' "$work/mutter.log" | head -n 1)"
    XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1)
    export XAUTHORITY
    wait_for xdpyinfo || { echo "Xwayland does not answer on $DISPLAY"; cat "$work/mutter.log"; return 1; }
}

start_kwin_session() {
    local work=$1
    private_runtime "$work"
    unset DISPLAY XAUTHORITY
    start_session_bus "$work" || return 1
    # KWin tells its displays only to the session program it starts: one
    # that writes them down and waits.
    rm -f "$work/kwin-env"
    printf '#!/bin/sh\necho "$DISPLAY $WAYLAND_DISPLAY" >"%s/kwin-env"\nexec sleep 3600\n' "$work" >"$work/kwin-session"
    chmod +x "$work/kwin-session"
    # KWin's Xwayland puts its socket in the folder a booted system makes for
    # every X server, and gives up where no X server has made it yet.
    [ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix
    # The session's own settings. Since 6.7 KWin asks before an X client may
    # emulate input through Xwayland (XTEST, handed on through libei); the
    # test's two input tools get the answer a user gives them there.
    mkdir -p "$work/kwin-config"
    printf '[Xwayland]\nXwaylandEisNoPromptApps=xdotool,xtestpointer\n' >"$work/kwin-config/kwinrc"
    XDG_CONFIG_HOME="$work/kwin-config" kwin_wayland --virtual --xwayland --no-lockscreen --width 1024 --height 768 --socket "segmira-test-$$" \
        --exit-with-session "$work/kwin-session" >"$work/kwin.log" 2>&1 &
    own $!
    display_server=$!
    wait_for test -s "$work/kwin-env" || { echo "KWin did not start"; cat "$work/kwin.log"; return 1; }
    read -r DISPLAY WAYLAND_DISPLAY <"$work/kwin-env"
    export DISPLAY WAYLAND_DISPLAY
    took_display "$DISPLAY"
    wait_for xdpyinfo || { echo "KWin's Xwayland does not answer on $DISPLAY"; cat "$work/kwin.log"; return 1; }
}

start_labwc_session() {
    local work=$1
    private_runtime "$work"
    unset DISPLAY XAUTHORITY WAYLAND_DISPLAY
    start_session_bus "$work" || return 1
    # labwc tells its displays only to the start-up command it runs.
    rm -f "$work/labwc-env"
    mkdir -p "$work/labwc-config/labwc"
    XDG_CONFIG_HOME="$work/labwc-config" WLR_BACKENDS=headless WLR_RENDERER=pixman \
        labwc -s "sh -c 'echo \"\$DISPLAY \$WAYLAND_DISPLAY\" >$work/labwc-env'" >"$work/labwc.log" 2>&1 &
    own $!
    display_server=$!
    wait_for test -s "$work/labwc-env" || { echo "labwc did not start"; cat "$work/labwc.log"; return 1; }
    read -r DISPLAY WAYLAND_DISPLAY <"$work/labwc-env"
    export DISPLAY WAYLAND_DISPLAY
    took_display "$DISPLAY"
    wait_for xdpyinfo || { echo "labwc's Xwayland does not answer on $DISPLAY"; cat "$work/labwc.log"; return 1; }
}
