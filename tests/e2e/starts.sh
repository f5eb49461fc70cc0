#!/bin/bash

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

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
    local x y shown
    if read -r x y _ _ < <(geometry "$window"); then
        shown=$(shown_windows)
        xdotool mousemove --sync $((x + 15)) $((y + menubar / 2)) click 1
        xdotool mousemove --sync 5 5
        wait_for more_shown_than "$shown"
        xdotool key Down Return
        # Away, so that the next window's File menu is a move: a move to
        # where the pointer already is never ends for --sync.
        xdotool mousemove 5 5
    fi
    ended
}
# A click at a point of the main window's client area, below its menu bar,
# and a pause longer than the double-click time: only time keeps the next
# click from making a double-click of the two.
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
# What the traced program did of its own beyond running: a process started
# (an exec past its own, a fork, a clone that is no thread), a file opened
# for writing but the null device and the terminal, a folder made.
own_doings() { # own_doings TRACE
    grep -v ' = -1 ' "$1" | grep -E 'execve\(|fork\(|clone3?\(|creat\(|mkdir|O_WRONLY|O_RDWR|O_CREAT' |
        grep -vE 'CLONE_THREAD|"/dev/(null|tty|pts/)' | grep -vE "\"[^\"]*$fontconfig_cache[^\"]*\"" | tail -n +2 | head -3
}
# Settings and the command that trace what own_doings looks at, in a run
# where leaks are not looked for (LeakSanitizer cannot work under ptrace).
tracing() { # tracing TRACE [CALLS]
    traced=(ASAN_OPTIONS=detect_leaks=0 strace -f -qq --seccomp-bpf
        -e "trace=${2:-execve,fork,vfork,clone,clone3,openat,creat,mkdir,mkdirat}" -o "$1")
}

# The program starts without a bus at the given address: its window within
# the bound of a second and the normal start-up, with the one line given;
# it starts no process to reach a bus and writes nothing.
without_bus() { # without_bus DESCRIPTION LINE ENV...
    local description=$1 line=$2 began took did
    shift 2
    tracing "$work/bus-trace"
    began=$(date +%s%N)
    if start "$@" "${traced[@]}" "$program"; then
        took=$((($(date +%s%N) - began) / 1000000))
        [ "$took" -lt 6000 ] && pass "$description: the window opens, after $took ms" ||
            fail "$description: the window took $took ms"
        [ "$(cat "$work/out.log")" = "$line" ] && pass "$description: it says: $line" ||
            fail "$description: it said $(cat "$work/out.log")"
        quit_cleanly "$description"
        did=$(own_doings "$work/bus-trace")
        [ -z "$did" ] && pass "$description: no process started, nothing written" || fail "$description: $did"
    else
        fail "$description: no window: $(cat "$work/out.log")"
        signal_own KILL "$app"
    fi
}
given_up() { # given_up ADDRESS WHY: the line for a bus given up
    echo "segmira: the session bus at $1 $2; starting without it"
}

silent="does not answer"
# Abstract names are the machine's: the work folder's own is no other's.
abstract=segmira-mute${work//\//-}
"$mutebus" "$work/mute-bus" &
own $!
"$mutebus" "@$abstract" &
own $!
"$mutebus" "$work/garbage-bus" $'SSH-2.0-OpenSSH_9.2\r\n' &
own $!
"$mutebus" "$work/auth-bus" $'OK 0123456789abcdef0123456789abcdef\r\n' &
own $!
wait_for test -S "$work/mute-bus" -a -S "$work/garbage-bus" -a -S "$work/auth-bus"
without_bus "a bus that takes the connection and never answers" "$(given_up "unix:path=$work/mute-bus" "$silent")" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/mute-bus"
without_bus "the same, as the second of two addresses, by an abstract name" \
    "$(given_up "unix:abstract=$abstract,guid=0123456789abcdef" "$silent")" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-such-bus;unix:abstract=$abstract,guid=0123456789abcdef"
without_bus "a bus that says garbage and stays" "$(given_up "unix:path=$work/garbage-bus" "does not answer as a bus")" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/garbage-bus"
without_bus "a bus that authenticates and never answers Hello" "$(given_up "unix:path=$work/auth-bus" "$silent")" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/auth-bus"
spawns="would be reached by starting a program, and the program starts none"
without_bus "a bus reached by running a program" "$(given_up "unixexec:path=/bin/sleep,argv1=1000" "$spawns")" \
    DBUS_SESSION_BUS_ADDRESS="unixexec:path=/bin/sleep,argv1=1000"
without_bus "a bus to launch" "$(given_up "autolaunch:" "$spawns")" DBUS_SESSION_BUS_ADDRESS="autolaunch:"
without_bus "a tcp bus by a host name" "$(given_up "tcp:host=bus.invalid,port=1" "cannot be checked in time")" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-such-bus;tcp:host=bus.invalid,port=1;unix:path=$work/mute-bus"

# A bus of the test's own, stopped: found by its address, and as the desktop's
# usual one in the runtime folder.
# It is stopped once it says its address, which it does only when it listens:
# its socket file is there a moment before, when a connection is refused.
mkdir -m 700 "$work/stopped"
dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/stopped/bus" --print-address=3 \
    3>"$work/stopped-address" >/dev/null 2>&1 &
stopped=$!
own "$stopped"
if wait_for test -s "$work/stopped-address"; then
    signal_own STOP "$stopped"
    without_bus "a stopped bus" "$(given_up "unix:path=$work/stopped/bus" "$silent")" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$work/stopped/bus"
    without_bus "a stopped bus in the runtime folder" "$(given_up "unix:path=$work/stopped/bus" "$silent")" \
        -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$work/stopped"
    signal_own CONT "$stopped"
else
    fail "the test's own bus did not start"
fi

# --- a session bus that takes another authentication only ---------------------

# One that takes cookies only, as a bus set up for another user may: it does
# not take the credentials the program gives, and the start goes on without
# it at once rather than waiting for Qt's own connection to give up.
"$mutebus" "$work/cookie-bus" $'REJECTED DBUS_COOKIE_SHA1\r\n' &
own $!
wait_for test -S "$work/cookie-bus"
without_bus "a bus that takes only cookie authentication" \
    "$(given_up "unix:path=$work/cookie-bus" "does not take the user's credentials")" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/cookie-bus"

# --- buses the program is not to use, or uses as D-Bus would ------------------

# A bus of the test's own that answers, for the accessibility bridge.
mkdir -m 700 "$work/live"
dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/live/bus" --print-address=3 \
    3>"$work/live-address" >/dev/null 2>&1 &
own $!
wait_for test -s "$work/live-address" || fail "the test's live bus did not start"
live="unix:path=$work/live/bus"
without_bus "a transport D-Bus does not know, then a live bus" "" DBUS_SESSION_BUS_ADDRESS="foo:bar=1;$live"
without_accessibility() { # without_accessibility ADDRESS WHY: the line for an accessibility bus left out
    echo "segmira: the accessibility bus at $1 $2; starting without assistive technology"
}
without_bus "an accessibility bus that takes the connection and never answers" \
    "$(without_accessibility "unix:path=$work/mute-bus" "$silent")" \
    DBUS_SESSION_BUS_ADDRESS="$live" AT_SPI_BUS_ADDRESS="unix:path=$work/mute-bus"
without_bus "an accessibility bus reached by running a program" \
    "$(without_accessibility "unixexec:path=/usr/bin/touch,argv1=$work/touched" "$spawns")" \
    DBUS_SESSION_BUS_ADDRESS="$live" AT_SPI_BUS_ADDRESS="unixexec:path=/usr/bin/touch,argv1=$work/touched"
[ -e "$work/touched" ] && fail "the accessibility bus's program ran" || pass "the accessibility bus's program did not run"
without_bus "an accessibility bus to launch" "$(without_accessibility "autolaunch:" "$spawns")" \
    DBUS_SESSION_BUS_ADDRESS="$live" AT_SPI_BUS_ADDRESS="autolaunch:"
# As a desktop hands it out: the session bus's accessibility service says a
# screen reader is on and gives a bus that has hung.
DBUS_SESSION_BUS_ADDRESS="$live" /usr/bin/python3 "$(dirname "$0")/a11ybus.py" "unix:path=$work/mute-bus" \
    >"$work/a11ybus.log" 2>&1 &
own $!
if wait_for grep -qx ready "$work/a11ybus.log"; then
    without_bus "the desktop's accessibility bus does not answer" \
        "$(without_accessibility "unix:path=$work/mute-bus" "$silent")" DBUS_SESSION_BUS_ADDRESS="$live"
else
    fail "the test's accessibility service did not start: $(cat "$work/a11ybus.log")"
fi
# Another user's bus, as after sudo -E: it takes the credentials and ends the
# connection.
if [ "$(id -u)" -eq 0 ] && setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
    # Outside the test's private folder, where the other user can listen.
    others=$(mktemp -d /tmp/segmira-others-bus-XXXXXX)
    chmod 755 "$others"
    chown nobody "$others"
    setpriv --reuid=nobody --regid=nogroup --clear-groups dbus-daemon --session --nofork --nopidfile \
        --address="unix:path=$others/bus" --print-address=3 3>"$work/others-address" >/dev/null 2>&1 &
    others_bus=$!
    own "$others_bus"
    if wait_for test -s "$work/others-address"; then
        without_bus "another user's bus" \
            "$(given_up "unix:path=$others/bus" "belongs to another user (uid $(id -u nobody))")" \
            DBUS_SESSION_BUS_ADDRESS="unix:path=$others/bus"
    else
        fail "the bus of another user did not start"
    fi
    signal_own TERM "$others_bus"
    wait "$others_bus" 2>/dev/null
    rm -rf "$others"
else
    echo "note: no process can run as another user here; another user's bus is not tried"
fi

# --- displays that never answer ------------------------------------------------

# The start is bounded as a whole: where the display takes the connection and
# never answers, the program ends within its bound (4 s, or what
# SEGMIRA_START_SECONDS says) with one line that names the display, and
# status 1; it starts nothing and writes nothing.
bound=${SEGMIRA_START_SECONDS:-4}
ends_bounded() { # ends_bounded DESCRIPTION LINE[|LINE] ENV...: one of the lines
    local description=$1 lines=$2 began took status did
    shift 2
    tracing "$work/bounded-trace"
    began=$(date +%s%N)
    timeout $((bound + 20)) env "$@" "${traced[@]}" "$program" >"$work/stdout" 2>"$work/stderr"
    status=$?
    took=$((($(date +%s%N) - began) / 1000000))
    if [ "$status" -eq 1 ] && [[ "|$lines|" == *"|$(cat "$work/stderr")|"* ]] && [ "$took" -lt $((bound * 1000 + 2000)) ]; then
        pass "$description: after $took ms, status 1: $(cat "$work/stderr")"
    else
        fail "$description: after $took ms, status $status: $(cat "$work/stderr")"
    fi
    did=$(own_doings "$work/bounded-trace")
    [ -z "$did" ] && pass "$description: no process started, nothing written" || fail "$description: $did"
}
bounded="segmira: no window after $bound seconds, waiting for"
# A display number no X server has: its lock is taken for the test's own mute
# listener, at the abstract name the X library tries first. Abstract names
# belong to the network namespace, which a root of another release may share
# with this one while its /tmp is its own: a name listed there is taken.
number=""
for candidate in $(seq 900 999); do
    grep -q "@/tmp/.X11-unix/X$candidate\$" /proc/net/unix && continue
    (set -o noclobber; echo "$$" >"/tmp/.X$candidate-lock") 2>/dev/null && { number=$candidate; break; }
done
# Still running, not ended unwaited: a listener that lost the race for the
# name to another ends at once.
running() { local stat; read -r stat 2>/dev/null <"/proc/$1/stat" && [[ ${stat##*) } != Z* ]]; }
if [ -n "$number" ]; then
    "$mutebus" "@/tmp/.X11-unix/X$number" &
    mute_x=$!
    own "$mute_x"
    if wait_for grep -q "@/tmp/.X11-unix/X$number\$" /proc/net/unix && ours "$mute_x" && running "$mute_x"; then
        ends_bounded "a mute X server" "$bounded the display :$number" DISPLAY=":$number"
    else
        fail "the mute X server did not listen"
    fi
    rm -f "/tmp/.X$number-lock"
else
    fail "no free display number for a mute X server"
fi
# An X server of the test's own, stopped once it listens.
Xvfb -displayfd 3 -nolisten tcp 3>"$work/stopped-display" >/dev/null 2>&1 &
stopped_x=$!
own "$stopped_x"
if wait_for test -s "$work/stopped-display"; then
    signal_own STOP "$stopped_x"
    ends_bounded "a stopped X server" "$bounded the display :$(head -n 1 "$work/stopped-display")" \
        DISPLAY=":$(head -n 1 "$work/stopped-display")"
    signal_own CONT "$stopped_x"
else
    fail "the X server to stop did not start"
fi
"$mutebus" "$work/mute-wayland" &
own $!
wait_for test -S "$work/mute-wayland"
ends_bounded "a mute Wayland display" "$bounded the Wayland display $work/mute-wayland" \
    -u DISPLAY WAYLAND_DISPLAY="$work/mute-wayland" QT_QPA_PLATFORM=wayland
ends_bounded "a mute Wayland display, the platform Qt's choice" "$bounded the Wayland display $work/mute-wayland" \
    -u DISPLAY WAYLAND_DISPLAY="$work/mute-wayland"

# A bus that goes through the probe and hangs for Qt's own connection after it.
# It passes on to the session's own bus, which has no accessibility service.
/usr/bin/python3 "$(dirname "$0")/oncebus.py" "$work/once-bus" "$work/bus" &
own $!
wait_for test -S "$work/once-bus"
# Qt 6.4 connects to it as the windows are made, later ones as the
# application object connects to the display.
ends_bounded "a session bus that answers the probe alone" \
    "$bounded the session bus at unix:path=$work/once-bus|$bounded the display $DISPLAY" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/once-bus"

# --- a runtime folder that is not the user's private one ---------------------

# Qt is not to complain of it, nor make or change a folder (its own would be
# in the temporary folder), and the program runs on X all the same.
mkdir -m 755 "$work/open-runtime"
mkdir "$work/tmp"
mkdir -m 700 "$work/others-runtime"
chown nobody "$work/others-runtime" 2>/dev/null || echo "note: not root; a folder of another owner is not tried"
mkdir -p "$work/cwd"
# A link to the user's own private folder, which Qt itself takes for no folder.
mkdir -m 700 "$work/linked-runtime"
ln -s "$work/linked-runtime" "$work/runtime-link"
for setting in unset empty missing relative others open link; do
    case $setting in
    unset) runtime=(-u XDG_RUNTIME_DIR) ;;
    empty) runtime=(XDG_RUNTIME_DIR=) ;;
    missing) runtime=(XDG_RUNTIME_DIR="$work/missing-runtime") ;;
    relative) runtime=(XDG_RUNTIME_DIR=relative-runtime) ;;
    others) runtime=(XDG_RUNTIME_DIR="$work/others-runtime") ;;
    open) runtime=(XDG_RUNTIME_DIR="$work/open-runtime") ;;
    link) runtime=(XDG_RUNTIME_DIR="$work/runtime-link") ;;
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
    signal_own KILL "$app"
    wait "$app" 2>/dev/null
    wait_for_no_window Segmira
done
check "the open runtime folder keeps its mode" 755 "$(stat -c %a "$work/open-runtime")"
left=$(ls -d "$work/missing-runtime" "$work/cwd/relative-runtime" "$work/tmp"/* "$work/linked-runtime"/* 2>/dev/null)
[ -z "$left" ] && pass "no runtime folder was made" || fail "runtime folders made: $left"

# --- odd starts --------------------------------------------------------------

# A start that fails says in one line what failed, naming what the user set;
# the test's own X display works all along. The line is compared whole, as
# a pattern: Qt's own reason, where it gives one, stands as *.
fails_with() { # fails_with DESCRIPTION LINE_PATTERN ENV...
    local description=$1 pattern=$2 status line
    shift 2
    timeout 20 env "$@" "$program" >"$work/stdout" 2>"$work/stderr"
    status=$?
    line=$(cat "$work/stderr")
    # shellcheck disable=SC2053 # the line is matched as a pattern
    if [ "$status" -eq 1 ] && [ "$(wc -l <"$work/stderr")" -eq 1 ] && [[ $line == $pattern ]]; then
        pass "$description: one line, status 1 ($line)"
    else
        fail "$description: status $status, stderr: $line"
    fi
}
fails_with "no display" "segmira: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set" \
    -u DISPLAY -u WAYLAND_DISPLAY
fails_with "a display that is not there" "segmira: cannot open the display :0.none" DISPLAY=:0.none
wayland="segmira: cannot start with QT_QPA_PLATFORM=wayland: cannot connect to the Wayland display"
fails_with "Wayland chosen where there is none" "$wayland wayland-0 (WAYLAND_DISPLAY is not set)" \
    -u WAYLAND_DISPLAY QT_QPA_PLATFORM=wayland
fails_with "Wayland with no runtime folder" "$wayland here (XDG_RUNTIME_DIR is not set)" \
    -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=here QT_QPA_PLATFORM=wayland
fails_with "a platform that does not exist" 'segmira: cannot start with QT_QPA_PLATFORM=nonesuch: there is no platform "nonesuch"' \
    QT_QPA_PLATFORM=nonesuch
fails_with "a platform list of separators" "segmira: cannot start with QT_QPA_PLATFORM=;;;: it names no platform" \
    "QT_QPA_PLATFORM=;;;"
# These abort in Qt's own code where they cannot make a window.
for platform in eglfs linuxfb minimalegl; do
    fails_with "the platform $platform" "segmira: cannot start with QT_QPA_PLATFORM=$platform: ?*" \
        QT_QPA_PLATFORM=$platform
done

# Every platform Qt has here, by each name its plugin answers to: each shows
# the window or says in one line why it cannot, within a few seconds. The
# window of a platform without a screen is seen as the platform lets it be:
# the minimal one's pictures, the VNC server listening on its port; an
# offscreen one by no one, and that platform only has to run on and say
# nothing. A platform that runs on and shows nothing the test can see fails.
# Each runs in a network of its own where the test can make one, so that a
# VNC server takes its usual port whatever listens on the machine's, and
# serves no one else.
qtpaths=$(command -v qtpaths6 || echo /usr/lib/qt6/bin/qtpaths6)
platform_folder=$("$qtpaths" --query QT_INSTALL_PLUGINS)/platforms
# A plugin's names are the "Keys" of its metadata: an array of texts, in CBOR.
platform_names() { # platform_names PLUGIN
    /usr/bin/python3 - "$1" <<'PYTHON'
import sys
data = open(sys.argv[1], "rb").read()
at = data.find(b"\x64Keys") + 5
if at >= 5 and 0x81 <= data[at] <= 0x97:
    for _ in range(data[at] - 0x80):
        length = data[at + 1] - 0x60
        print(data[at + 2:at + 2 + length].decode())
        at += 1 + length
PYTHON
}
own_network=()
unshare -n true 2>/dev/null && own_network=(unshare -n)
listens_on() { # listens_on PORT: whether $app itself listens on that TCP port
    local port sockets
    port=$(printf '%04X' "$1")
    sockets=$(find "/proc/$app/fd" -lname 'socket:*' -printf '%l\n' 2>/dev/null | tr -dc '0-9\n')
    [ -n "$sockets" ] && awk -v port="$port" 'FNR > 1 && $4 == "0A" && $2 ~ ":" port "$" {print $10}' \
        "/proc/$app/net/tcp" "/proc/$app/net/tcp6" 2>/dev/null | grep -qxF "$sockets"
}
shown_on() { # shown_on PLATFORM: whether its window is there to be seen
    case $1 in
    xcb) find_window Segmira ;;
    minimal) ls "$work/platform-cwd"/output*.png ;;
    vnc) listens_on 5900 ;;
    *) false ;;
    esac
}
shown_or_ended() { shown_on "$1" || gone "$app"; }
platforms_here=""
for plugin in "$platform_folder"/*.so; do
    names=$(platform_names "$plugin")
    [ -n "$names" ] || fail "the plugin $plugin names no platform"
    platforms_here+=$names$'\n'
    for platform in $names; do
        rm -rf "$work/platform-cwd"
        mkdir "$work/platform-cwd"
        pictures=()
        [ "$platform" = minimal ] && pictures=(QT_DEBUG_BACKINGSTORE=1)
        began=$(date +%s%N)
        start_app env -C "$work/platform-cwd" QT_QPA_PLATFORM="$platform" "${pictures[@]}" \
            "${own_network[@]}" "$program" >"$work/stdout" 2>"$work/stderr"
        wait_seconds=5 wait_for shown_or_ended "$platform"
        took=$((($(date +%s%N) - began) / 1000000))
        if gone "$app"; then
            wait "$app"
            status=$?
            line=$(cat "$work/stderr")
            [ "$took" -le 5000 ] && [ "$status" -eq 1 ] && [ "$(wc -l <"$work/stderr")" -eq 1 ] &&
                [[ $line == "segmira: "?* ]] &&
                pass "platform $platform: one line and status 1, after $took ms ($line)" ||
                fail "platform $platform: status $status after $took ms, stderr: $line"
            continue
        fi
        if [ "$took" -le 5000 ] && shown_on "$platform" >/dev/null 2>&1; then
            pass "platform $platform: the window shows, after $took ms"
        elif [ "$platform" = offscreen ] && [ ! -s "$work/stderr" ]; then
            pass "platform offscreen: it runs on and says nothing"
        else
            fail "platform $platform: no window and no end after $took ms: $(head -c 300 "$work/stderr")"
        fi
        signal_own TERM "$app"
        ended
        [ "$platform" = xcb ] && wait_for_no_window Segmira
    done
done
# A VNC server whose port another has taken is one no one can reach: the
# second of two in one network ends in one line.
if [ ${#own_network[@]} -gt 0 ] && grep -qx vnc <<<"$platforms_here"; then
    start_app env QT_QPA_PLATFORM=vnc "${own_network[@]}" "$program" >/dev/null 2>&1
    if wait_seconds=5 wait_for shown_on vnc; then
        fails_with "platform vnc, its port taken" 'segmira: cannot start with QT_QPA_PLATFORM=vnc: ?*' \
            QT_QPA_PLATFORM=vnc nsenter -t "$app" -n
    else
        fail "platform vnc: the first server does not listen"
    fi
    signal_own TERM "$app"
    ended
fi

# A Wayland display named relative to a runtime folder that is not the
# user's private one is still looked for there: the connection goes to the
# socket by its full path. There is none, and the line names the display.
for setting in open others; do
    folder=$work/$setting-runtime
    [ "$(stat -c %U "$folder")" = "$(id -un)" ] && [ "$setting" = others ] && continue
    tracing "$work/wayland-trace" connect
    fails_with "Wayland in the $setting runtime folder" "$wayland segmira-wayland" -u DISPLAY \
        XDG_RUNTIME_DIR="$folder" WAYLAND_DISPLAY=segmira-wayland QT_QPA_PLATFORM=wayland \
        "${traced[@]}"
    grep -qF "sun_path=\"$folder/segmira-wayland\"" "$work/wayland-trace" &&
        pass "Wayland in the $setting runtime folder: looked for in it" ||
        fail "Wayland in the $setting runtime folder: connected to $(grep -o 'sun_path="[^"]*"' "$work/wayland-trace")"
done

# Scales Qt cannot draw at, or at which the window would be a few pixels or
# larger than any screen, are dropped with a line, and the window has its
# designed size at the screen's own scale; so are font settings that would
# make such scales.
for setting in QT_SCALE_FACTOR=0 QT_SCALE_FACTOR=-1 QT_SCALE_FACTOR=nan QT_SCALE_FACTOR=inf QT_SCALE_FACTOR=big \
    QT_SCREEN_SCALE_FACTORS=0 "QT_SCREEN_SCALE_FACTORS=1;screen=-2" QT_SCALE_FACTOR=0.001 QT_SCALE_FACTOR=100 \
    QT_SCREEN_SCALE_FACTORS=1e308 QT_FONT_DPI=100000; do
    wanted="a scale from 0.1 to 16"
    [ "${setting%%=*}" = QT_FONT_DPI ] && wanted="a whole number of dots per inch from 10 to 1536"
    if start "$setting" "$program"; then
        check "$setting: the window's size" "249 $((menubar + 215))" "$(geometry "$window" | cut -d' ' -f3,4)"
        check "$setting: the line" "segmira: $setting is not $wanted; starting without it" "$(cat "$work/out.log")"
    else
        fail "$setting: no window: $(cat "$work/out.log")"
    fi
    quit
done

# Scales Qt can draw at are kept, for the whole window or screen by screen,
# by place or by the screen's name (Xvfb's is "screen"), and nothing is said:
# the window is twice its designed size.
for setting in QT_SCALE_FACTOR=2 QT_SCREEN_SCALE_FACTORS=2 "QT_SCREEN_SCALE_FACTORS=2;3" \
    QT_SCREEN_SCALE_FACTORS=screen=2 "QT_SCREEN_SCALE_FACTORS=screen=2;other=1.5"; do
    start_app env "$setting" "$program" >"$work/out.log" 2>&1
    if window=$(wait_for_window Segmira) && menubar=$(menubar_height "$window" 2); then
        check "$setting: the window's size" "498 $((menubar + 430))" "$(geometry "$window" | cut -d' ' -f3,4)"
        [ -s "$work/out.log" ] && fail "$setting: it said $(cat "$work/out.log")" || pass "$setting: nothing said"
    else
        fail "$setting: no doubled window: $(cat "$work/out.log")"
    fi
    quit
done

# Started with its standard streams closed, the program holds them open on
# the null device, where Qt's messages of its start go; the display's
# connection takes another descriptor.
start_app env QT_STYLE_OVERRIDE=nonesuch "$program" 0<&- 1>&- 2>&-
if window=$(wait_for_window Segmira) && menubar=$(menubar_height "$window"); then
    for stream in 0 1 2; do
        check "closed streams: descriptor $stream" /dev/null "$(readlink "/proc/$app/fd/$stream")"
    done
else
    fail "closed streams: no window"
fi
quit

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
        signal_own TERM "${pids[$first]}" # the second Xvfb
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

# Displays of 15 bits of colour and more take the window; on one of 8 it
# cannot be drawn.
for depth in 15 16 24 8; do
    mkdir -p "$work/depth-$depth"
    if ! XVFB_SCREEN=1024x768x$depth start_x_session "$work/depth-$depth"; then
        fail "no $depth-bit X session"
    elif [ "$depth" -lt 15 ]; then
        fails_with "an $depth-bit display" \
            "segmira: the display $DISPLAY has $depth-bit colour; the windows need at least 15 bits"
    else
        # The bars' gray, by which start finds the menu bar, is another
        # colour in fewer bits; the window is found by its title alone.
        start_app env "$program" >"$work/out.log" 2>&1
        if window=$(wait_for_window Segmira); then
            check "a $depth-bit display: the window's width" 249 "$(geometry "$window" | cut -d' ' -f3)"
            [ -s "$work/out.log" ] && fail "a $depth-bit display: it said $(cat "$work/out.log")" ||
                pass "a $depth-bit display: nothing said"
        else
            fail "a $depth-bit display: no window: $(cat "$work/out.log")"
        fi
        signal_own TERM "$app"
        ended
    fi
done

finish
