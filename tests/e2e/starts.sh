#!/bin/bash
# How the program starts and what it leaves behind: it writes nothing and
# opens no network socket; odd starts give the normal window or one clear
# line and status 1, never a crash.
#
#   starts.sh PROGRAM
set -u

program=$1
source "$(dirname "$0")/lib.sh"

start_x_session "$work" || { echo "FAIL: no X session"; exit 1; }

main_window() { find_window Segmira; }
# Starts the program with the given environment and arguments; waits for
# its window. Sets $app.
start() {
    env "$@" >"$work/out.log" 2>&1 &
    app=$!
    pids+=($app)
    wait_for window_painted
}
# The top-left corner of the main window on the screen.
main_corner() { geometry "$(main_window)" | cut -d' ' -f1,2 | grep .; }
# Shown, and its layout painted: bar A is gray.
window_painted() {
    local x y
    read -r x y < <(main_corner) || return 1
    import -window root "$work/ready.png"
    [ "$(convert "$work/ready.png" -format "%[hex:u.p{$((x + 42)),$((y + 46))}]" info: | cut -c1-6)" = 808080 ]
}
# Waits up to ten seconds for $app to end and gives its status; ends it
# and gives 124 when it does not.
ended() {
    local _
    for _ in $(seq 100); do
        kill -0 "$app" 2>/dev/null || { wait "$app"; return; }
        sleep 0.1
    done
    kill -KILL -- "-$app" 2>/dev/null
    wait "$app" 2>/dev/null
    return 124
}
quit() { # File > Exit, and the status the program ended with
    local x y
    if read -r x y < <(main_corner); then
        xdotool mousemove --sync $((x + 15)) $((y + 10)) click 1
        sleep 0.4
        xdotool key Down Return
    fi
    ended
}
# A click at a point of the main window.
click_at() {
    local x y
    read -r x y < <(main_corner) || return 1
    xdotool mousemove --sync $((x + $1)) $((y + $2)) click 1
    xdotool mousemove --sync 5 5
    sleep 0.5
}

# --- a session with empty home folders, under strace ------------------------

home=$work/home
mkdir -p "$home"/{home,config,cache,data,state}
# LeakSanitizer cannot work under ptrace; this run is about files, not leaks.
start ASAN_OPTIONS=detect_leaks=0 HOME="$home/home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" \
    strace -f -qq -e trace=openat,creat,socket -o "$work/trace" "$program" ||
    fail "no window under strace: $(cat "$work/out.log")"
click_at 60 52   # bar A
click_at 152 124 # Swapped
quit
status=$?
[ "$status" -eq 0 ] && pass "a scripted session ends with status 0" || fail "status $status"

# The font library may keep its shared cache of the system's fonts up to
# date, in its own folder; that is not the program writing.
fontconfig_cache='/fontconfig/[^/]*\.cache-[0-9]+'
left=$(cd "$home" && find . -mindepth 2 -type f | grep -vE "^\./cache$fontconfig_cache\$" | head -5)
[ -z "$left" ] && pass "HOME and the XDG folders stay empty" || fail "files were left: $left"
# Opened for writing: anything but the null device and the program's own
# terminal is a write of its own.
written=$(grep -E 'creat\(|O_WRONLY|O_RDWR|O_CREAT' "$work/trace" | grep -v ' = -1 ' |
    grep -vE '"/dev/(null|tty|pts/)' | grep -vE "\"[^\"]*$fontconfig_cache[^\"]*\"" | head -5)
[ -z "$written" ] && pass "no file opened for writing" || fail "opened for writing: $written"
network=$(grep -E 'socket\(AF_INET6?,' "$work/trace" | head -3)
[ -z "$network" ] && pass "no network socket" || fail "network sockets: $network"

# --- no session bus ----------------------------------------------------------

# Started from a terminal with no desktop session (as over ssh -X): no bus
# may be launched for the program, and none may outlive it.
mkdir -p "$work/no-bus/home" "$work/no-bus/runtime"
chmod 700 "$work/no-bus/runtime"
before=$(pgrep -d' ' -x 'dbus-launch|dbus-daemon' | tr ' ' '\n' | sort)
start -u DBUS_SESSION_BUS_ADDRESS HOME="$work/no-bus/home" XDG_RUNTIME_DIR="$work/no-bus/runtime" "$program" &&
    pass "no session bus: the window opens" || fail "no session bus: no window: $(cat "$work/out.log")"
click_at 60 52
quit
status=$?
[ "$status" -eq 0 ] && pass "no session bus: ends with status 0" || fail "no session bus: status $status"
after=$(pgrep -d' ' -x 'dbus-launch|dbus-daemon' | tr ' ' '\n' | sort)
# A bus launched for the program knows its display; the tests beside this
# one start buses of their own, for displays of their own.
on_this_display() {
    local pid
    while read -r pid; do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "DISPLAY=$DISPLAY" && echo "$pid"
    done
}
started=$(comm -13 <(echo "$before") <(echo "$after") | grep . | on_this_display | paste -sd ' ')
[ -z "$started" ] && pass "no session bus: none launched, none left running" ||
    fail "no session bus: left running: $(ps -o pid=,args= -p "$started")"
left=$(cd "$work/no-bus" && find . -mindepth 2 | head -5)
[ -z "$left" ] && pass "no session bus: HOME and the runtime folder stay empty" || fail "no session bus: left $left"
[ -s "$work/out.log" ] && fail "no session bus: it said $(cat "$work/out.log")" || pass "no session bus: nothing said"

# --- odd starts --------------------------------------------------------------

timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY "$program" >"$work/stdout" 2>"$work/stderr"
status=$?
lines=$(wc -l <"$work/stderr")
if [ "$status" -eq 1 ] && [ "$lines" -eq 1 ] && grep -q "cannot open the display" "$work/stderr"; then
    pass "no display: one line, status 1 ($(cat "$work/stderr"))"
else
    fail "no display: status $status, stderr: $(cat "$work/stderr")"
fi

DISPLAY=:0.none timeout 20 "$program" >"$work/stdout" 2>"$work/stderr"
status=$?
[ "$status" -eq 1 ] && [ "$(wc -l <"$work/stderr")" -eq 1 ] && pass "a display that is not there: one line, status 1" ||
    fail "bad display: status $status, stderr: $(cat "$work/stderr")"

start "$program" --unknown -platform offscreen -style nonesuch file.txt &&
    pass "unknown arguments, Qt's own among them, are ignored: the window opens on X" ||
    fail "no window with unknown arguments: $(cat "$work/out.log")"
quit

# A right-to-left language keeps the designed left-to-right window: the
# first bar, A, lights where it was drawn.
if start LANG=he_IL.UTF-8 LC_ALL=he_IL.UTF-8 LANGUAGE=he "$program"; then
    click_at 60 52
    read -r cx cy < <(main_corner)
    import -window root "$work/rtl.png"
    colour=$(convert "$work/rtl.png" -format "%[hex:u.p{$((cx + 42)),$((cy + 46))}]" info: | cut -c1-6)
    [ "$colour" = "FF0000" ] && pass "right-to-left locale: the window stays left to right" ||
        fail "right-to-left locale: bar A's place shows $colour"
else
    fail "no window under a Hebrew locale"
fi
quit

# The X server goes away under a running program.
first=${#pids[@]}
mkdir -p "$work/second"
if start_x_session "$work/second"; then
    if start "$program"; then
        kill "${pids[$first]}" # the second Xvfb
        ended
        status=$?
        [ "$status" -eq 1 ] && pass "display gone: status 1 ($(tr '\n' ' ' <"$work/out.log"))" ||
            fail "display gone: status $status, $(cat "$work/out.log")"
    else
        fail "no window on the second X session"
    fi
else
    fail "no second X session"
fi

finish
