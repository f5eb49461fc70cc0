#!/bin/bash
# How the program starts and what it leaves behind: it writes nothing and
# opens no network socket; odd starts give the normal window or one clear
# line and status 1, never a crash or a hang. MUTEBUS is a listener that
# takes connections and never answers.
#
#   starts.sh PROGRAM MUTEBUS
set -u

program=$(realpath "$1")
mutebus=$2
source "$(dirname "$0")/lib.sh"

start_x_session "$work" || { echo "FAIL: no X session"; exit 1; }

# Starts the program with the given environment and arguments; waits for
# its window to show its layout. Sets $app, $window and $menubar.
start() {
    start_app env "$@" >"$work/out.log" 2>&1
    window=$(wait_for_window Segmira) && menubar=$(menubar_height "$window")
}
quit() { # File > Exit, and the status the program ended with
    local x y
    if read -r x y _ _ < <(geometry "$window"); then
        xdotool mousemove --sync $((x + 15)) $((y + menubar / 2)) click 1
        xdotool mousemove --sync 5 5
        sleep 0.4
        xdotool key Down Return
    fi
    ended
}
# A click at a point of the main window's client area, below its menu bar.
click_at() {
    local x y
    read -r x y _ _ < <(geometry "$window") || return 1
    xdotool mousemove --sync $((x + $1)) $((y + menubar + $2)) click 1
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
click_at 60 31   # bar A
click_at 152 103 # Swapped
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
# may be launched for the program, and none may outlive it. What the program
# starts inherits a mark in its environment, so that only the test's own
# processes are counted, whatever else runs on the machine.
mkdir -p "$work/no-bus/home" "$work/no-bus/runtime"
chmod 700 "$work/no-bus/runtime"
mark=SEGMIRA_TEST_RUN=$$-$RANDOM
marked() { # the processes that carry the mark, but $app itself, as PID,PID...
    grep -lzx -- "$mark" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 | grep -vx "$app" | paste -sd, -
}
# In the sanitizer build, Qt's leak with no bus (tests/lsan.supp) is known by
# a frame that the fast unwinder cannot see past Qt's own code.
start -u DBUS_SESSION_BUS_ADDRESS "$mark" HOME="$work/no-bus/home" XDG_RUNTIME_DIR="$work/no-bus/runtime" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:fast_unwind_on_malloc=0" "$program" &&
    pass "no session bus: the window opens" || fail "no session bus: no window: $(cat "$work/out.log")"
click_at 60 31
launched=$(marked)
if ! grep -qzx -- "$mark" "/proc/$app/environ"; then
    fail "no session bus: the program's environment cannot be read"
elif [ -z "$launched" ]; then
    pass "no session bus: none launched"
else
    fail "no session bus: launched $(ps -o pid=,args= -p "$launched")"
fi
quit
status=$?
[ "$status" -eq 0 ] && pass "no session bus: ends with status 0" || fail "no session bus: status $status"
left=$(marked)
[ -z "$left" ] && pass "no session bus: nothing left running" ||
    fail "no session bus: left running: $(ps -o pid=,args= -p "$left")"
left=$(cd "$work/no-bus" && find . -mindepth 2 | head -5)
[ -z "$left" ] && pass "no session bus: HOME and the runtime folder stay empty" || fail "no session bus: left $left"
[ -s "$work/out.log" ] && fail "no session bus: it said $(cat "$work/out.log")" || pass "no session bus: nothing said"

# --- a session bus that does not answer ---------------------------------------

# Quits the program, which must end with status 0 and leave nothing of its
# own running.
quit_cleanly() { # quit_cleanly DESCRIPTION
    local status left
    quit
    status=$?
    # A sanitizer build's symbolizer may still be on its way out.
    wait_for sh -c "! pgrep -g $app"
    left=$(pgrep -g "$app" | paste -sd, -)
    [ "$status" -eq 0 ] && [ -z "$left" ] && pass "$1: it ends with status 0 and leaves nothing running" ||
        fail "$1: status $status, left running: ${left:+$(ps -o pid=,args= -p "$left")}"
}
# The program starts without a bus at the given address that never answers:
# its window within the bound of a second and the normal start-up, one line
# naming the address.
without_bus() { # without_bus DESCRIPTION ADDRESS_SHOWN ENV...
    local description=$1 shown=$2 began took
    shift 2
    began=$(date +%s%N)
    if start "$@" "$program"; then
        took=$((($(date +%s%N) - began) / 1000000))
        [ "$took" -lt 6000 ] && pass "$description: the window opens, after $took ms" ||
            fail "$description: the window took $took ms"
        [ "$(wc -l <"$work/out.log")" -eq 1 ] && grep -qF "$shown" "$work/out.log" &&
            pass "$description: one line ($(cat "$work/out.log"))" || fail "$description: it said $(cat "$work/out.log")"
        quit_cleanly "$description"
    else
        fail "$description: no window: $(cat "$work/out.log")"
        kill -KILL -- "-$app" 2>/dev/null
    fi
}

"$mutebus" "$work/mute-bus" &
pids+=($!)
"$mutebus" "@segmira-mute-$$" &
pids+=($!)
wait_for test -S "$work/mute-bus"
without_bus "a bus that takes the connection and never answers" "unix:path=$work/mute-bus" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/mute-bus"
without_bus "the same, as the second of two addresses, by an abstract name" "unix:abstract=segmira-mute-$$" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-such-bus;unix:abstract=segmira-mute-$$,guid=0123456789abcdef"

# A bus of the test's own, stopped: found by its address, and as the desktop's
# usual one in the runtime folder.
# It is stopped once it says its address, which it does only when it listens:
# its socket file is there a moment before, when a connection is refused.
mkdir -m 700 "$work/stopped"
dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/stopped/bus" --print-address=3 \
    3>"$work/stopped-address" >/dev/null 2>&1 &
stopped=$!
pids+=($stopped)
if wait_for test -s "$work/stopped-address"; then
    kill -STOP "$stopped"
    without_bus "a stopped bus" "unix:path=$work/stopped/bus" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/stopped/bus"
    without_bus "a stopped bus in the runtime folder" "$work/stopped/bus" -u DBUS_SESSION_BUS_ADDRESS \
        XDG_RUNTIME_DIR="$work/stopped"
    kill -CONT "$stopped"
else
    fail "the test's own bus did not start"
fi

# --- a runtime folder that is not the user's private one ---------------------

# Qt is not to complain of it, nor make or change a folder (its own would be
# in the temporary folder), and the program runs on X all the same.
mkdir -m 755 "$work/open-runtime"
mkdir "$work/tmp"
mkdir -m 700 "$work/others-runtime"
chown nobody "$work/others-runtime" 2>/dev/null || echo "note: not root; a folder of another owner is not tried"
mkdir -p "$work/cwd"
for setting in unset empty missing relative others open; do
    case $setting in
    unset) runtime=(-u XDG_RUNTIME_DIR) ;;
    empty) runtime=(XDG_RUNTIME_DIR=) ;;
    missing) runtime=(XDG_RUNTIME_DIR="$work/missing-runtime") ;;
    relative) runtime=(XDG_RUNTIME_DIR=relative-runtime) ;;
    others) runtime=(XDG_RUNTIME_DIR="$work/others-runtime") ;;
    open) runtime=(XDG_RUNTIME_DIR="$work/open-runtime") ;;
    esac
    [ "$setting" = others ] && [ "$(stat -c %U "$work/others-runtime")" != nobody ] && continue
    if start -C "$work/cwd" "${runtime[@]}" TMPDIR="$work/tmp" ASAN_OPTIONS=detect_leaks=0 \
        strace -f -qq -e trace=mkdir,mkdirat,chmod,fchmod,fchmodat,creat -o "$work/runtime-trace" "$program"; then
        pass "runtime folder $setting: the window opens on X"
    else
        fail "runtime folder $setting: no window: $(cat "$work/out.log")"
    fi
    [ -s "$work/out.log" ] && fail "runtime folder $setting: it said $(cat "$work/out.log")" ||
        pass "runtime folder $setting: nothing said"
    made=$(grep -v ' = -1 ' "$work/runtime-trace" | grep -E 'mkdir|chmod|creat' | head -3)
    [ -z "$made" ] && pass "runtime folder $setting: no folder made or changed" || fail "runtime folder $setting: $made"
    # The strace is ended with the program; the window goes with it.
    kill -KILL -- "-$app" 2>/dev/null
    wait "$app" 2>/dev/null
    wait_for_no_window Segmira
done
check "the open runtime folder keeps its mode" 755 "$(stat -c %a "$work/open-runtime")"
left=$(ls -d "$work/missing-runtime" "$work/cwd/relative-runtime" "$work/tmp"/* 2>/dev/null)
[ -z "$left" ] && pass "no runtime folder was made" || fail "runtime folders made: $left"

# --- odd starts --------------------------------------------------------------

# A start that fails says in one line what failed, naming what the user set;
# the test's own X display works all along.
fails_with() { # fails_with DESCRIPTION WORD ENV...
    local description=$1 word=$2 status
    shift 2
    timeout 20 env "$@" "$program" >"$work/stdout" 2>"$work/stderr"
    status=$?
    if [ "$status" -eq 1 ] && [ "$(wc -l <"$work/stderr")" -eq 1 ] && grep -qF -- "$word" "$work/stderr"; then
        pass "$description: one line, status 1 ($(cat "$work/stderr"))"
    else
        fail "$description: status $status, stderr: $(cat "$work/stderr")"
    fi
}
fails_with "no display" "DISPLAY" -u DISPLAY -u WAYLAND_DISPLAY
fails_with "a display that is not there" ":0.none" DISPLAY=:0.none
fails_with "Wayland chosen where there is none" "QT_QPA_PLATFORM=wayland" -u WAYLAND_DISPLAY QT_QPA_PLATFORM=wayland
fails_with "a platform that does not exist" '"nonesuch"' QT_QPA_PLATFORM=nonesuch

start "$program" --unknown -platform offscreen -style nonesuch file.txt &&
    pass "unknown arguments, Qt's own among them, are ignored: the window opens on X" ||
    fail "no window with unknown arguments: $(cat "$work/out.log")"
quit

# A right-to-left language keeps the designed left-to-right window: the
# first bar, A, lights where it was drawn.
if start LANG=he_IL.UTF-8 LC_ALL=he_IL.UTF-8 LANGUAGE=he "$program"; then
    click_at 60 31
    import -window "$window" "$work/rtl.png"
    colour=$(colour_at "$work/rtl.png" 42 $((menubar + 26)))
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
        # A write to the display as it goes would otherwise end the
        # program by SIGPIPE (bit 13 of the ignored signals), now and then.
        ignored=$(sed -n 's/^SigIgn:[[:space:]]*//p' "/proc/$app/status")
        (( 0x$ignored & 1 << 12 )) && pass "display gone: a broken pipe is ignored" ||
            fail "display gone: SIGPIPE is not ignored (SigIgn $ignored)"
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

# A display of 8-bit colour, on which the windows cannot be drawn.
first=${#pids[@]}
mkdir -p "$work/eight-bit"
if XVFB_SCREEN=1024x768x8 start_x_session "$work/eight-bit"; then
    fails_with "an 8-bit display" "8-bit"
else
    fail "no 8-bit X session"
fi

finish
