#!/bin/bash
# How the program starts and what it leaves behind: it writes nothing and
# opens no network socket; odd starts give the normal window or one clear
# line and status 1, never a crash.
#
#   starts.sh PROGRAM
set -u

program=$1
work=$(mktemp -d)
pids=()
failures=0
passes=0
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; passes=$((passes + 1)); }

source "$(dirname "$0")/../../scripts/xsession.sh"
start_test_session "$work" || { echo "FAIL: no X session"; exit 1; }

main_window() { xdotool search --onlyvisible --name '^Segmira$' 2>/dev/null | head -n 1; }
# Starts the program with the given environment and arguments; waits for
# its window. Sets $app.
start() {
    env "$@" >"$work/out.log" 2>&1 &
    app=$!
    pids+=($app)
    wait_for window_painted
}
# Shown, and its layout painted: bar A is gray.
window_painted() {
    local window x y
    window=$(main_window)
    [ -n "$window" ] || return 1
    read -r x y < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF}
                                                 /Absolute upper-left Y/ {y=$NF} END {print x, y}')
    import -window root "$work/ready.png"
    [ "$(convert "$work/ready.png" -format "%[hex:u.p{$((x + 42)),$((y + 46))}]" info: | cut -c1-6)" = 808080 ]
}
quit() { # File > Exit, and the status the program ended with
    read -r x y < <(xwininfo -id "$(main_window)" | awk '/Absolute upper-left X/ {x=$NF}
                                                        /Absolute upper-left Y/ {y=$NF} END {print x, y}')
    xdotool mousemove --sync $((x + 15)) $((y + 10)) click 1
    sleep 0.4
    xdotool key Down Return
    wait "$app"
}

# --- a session with empty home folders, under strace ------------------------

home=$work/home
mkdir -p "$home"/{home,config,cache,data,state}
# LeakSanitizer cannot work under ptrace; this run is about files, not leaks.
start ASAN_OPTIONS=detect_leaks=0 HOME="$home/home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" \
    strace -f -qq -e trace=openat,creat,socket -o "$work/trace" "$program" ||
    fail "no window under strace: $(cat "$work/out.log")"
window=$(main_window)
read -r cx cy < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF}
                                               /Absolute upper-left Y/ {y=$NF} END {print x, y}')
xdotool mousemove --sync $((cx + 60)) $((cy + 52)) click 1 # bar A
sleep 0.5
xdotool mousemove --sync $((cx + 152)) $((cy + 124)) click 1 # Swapped
sleep 0.5
quit
status=$?
[ "$status" -eq 0 ] && pass "a scripted session ends with status 0" || fail "status $status"

left=$(cd "$home" && find . -mindepth 2 | head -5)
[ -z "$left" ] && pass "HOME and the XDG folders stay empty" || fail "files were left: $left"
# Opened for writing: anything but the null device and the program's own
# terminal is a write of its own.
written=$(grep -E 'creat\(|O_WRONLY|O_RDWR|O_CREAT' "$work/trace" | grep -v ' = -1 ' |
    grep -vE '"/dev/(null|tty|pts/)' | head -5)
[ -z "$written" ] && pass "no file opened for writing" || fail "opened for writing: $written"
network=$(grep -E 'socket\(AF_INET6?,' "$work/trace" | head -3)
[ -z "$network" ] && pass "no network socket" || fail "network sockets: $network"

# --- odd starts --------------------------------------------------------------

env -u DISPLAY -u WAYLAND_DISPLAY "$program" >"$work/stdout" 2>"$work/stderr"
status=$?
lines=$(wc -l <"$work/stderr")
if [ "$status" -eq 1 ] && [ "$lines" -eq 1 ] && grep -q "cannot open the display" "$work/stderr"; then
    pass "no display: one line, status 1 ($(cat "$work/stderr"))"
else
    fail "no display: status $status, stderr: $(cat "$work/stderr")"
fi

DISPLAY=:0.none "$program" >"$work/stdout" 2>"$work/stderr"
status=$?
[ "$status" -eq 1 ] && [ "$(wc -l <"$work/stderr")" -eq 1 ] && pass "a display that is not there: one line, status 1" ||
    fail "bad display: status $status, stderr: $(cat "$work/stderr")"

start "$program" --unknown -platform offscreen -style nonesuch file.txt &&
    pass "unknown arguments, Qt's own among them, are ignored: the window opens on X" ||
    fail "no window with unknown arguments: $(cat "$work/out.log")"
quit

# A right-to-left language keeps the designed left-to-right window: the
# first bar, A, lights where it was drawn.
start LANG=he_IL.UTF-8 LC_ALL=he_IL.UTF-8 LANGUAGE=he "$program" || fail "no window under a Hebrew locale"
window=$(main_window)
read -r cx cy < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF}
                                               /Absolute upper-left Y/ {y=$NF} END {print x, y}')
xdotool mousemove --sync $((cx + 60)) $((cy + 52)) click 1
xdotool mousemove --sync 5 5
sleep 0.5
import -window root "$work/rtl.png"
colour=$(convert "$work/rtl.png" -format "%[hex:u.p{$((cx + 42)),$((cy + 46))}]" info: | cut -c1-6)
[ "$colour" = "FF0000" ] && pass "right-to-left locale: the window stays left to right" ||
    fail "right-to-left locale: bar A's place shows $colour"
quit

# The X server goes away under a running program.
x_session_pids=()
display=$DISPLAY
start_x_session "$work"
started=$?
pids+=("${x_session_pids[@]}")
if [ "$started" -eq 0 ]; then
    start "$program"
    kill "${x_session_pids[0]}"
    for _ in $(seq 150); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$app" 2>/dev/null; then
        fail "the program runs on without its display"
    else
        wait "$app"
        status=$?
        [ "$status" -eq 1 ] && pass "display gone: status 1 ($(tr '\n' ' ' <"$work/out.log"))" ||
            fail "display gone: status $status, $(cat "$work/out.log")"
    fi
else
    fail "no second X session"
fi
export DISPLAY=$display

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
