#!/bin/bash

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# The session library's own promises: it signals only what it started and
# has not seen end, a number given to someone else since included; what a
# session leaves when its script is killed goes with it; its waits end in
# time, and at once on a display or a window that has gone.
set -u
source "$(dirname "$0")/../e2e/lib.sh"

[ "$$" -eq 1 ] || { echo "SKIP: no PID namespace of its own (one needs root)"; exit 0; }

# The next process started in this PID namespace gets number PID, as a busy
# machine hands a freed number on.
next_number() { echo $(($1 - 1)) >/proc/sys/kernel/ns_last_pid; }
# A process is known by its number and the hundredth of a second it started
# in: a number handed on within the same hundredth (which takes the whole
# range of numbers started through) cannot be told apart.
next_tick() { # next_tick PID: the hundredth PID started in has passed
    local ticks
    read -r ticks _ </proc/uptime
    [ "${started_at[$1]}" = ended ] || [ "${ticks/./}" -gt "${started_at[$1]}" ]
}
bystander() { # a process group of someone else's that gets the number PID
    local try
    for _ in 1 2 3; do
        wait_for next_tick "$1"
        next_number "$1"
        sleep 600 &
        [ "$!" -eq "$1" ] && return 0
        kill "$!"
        wait "$!" 2>/dev/null
    done
    return 1
}

# --- a program that has ended ------------------------------------------------

for ending in "its own exit" "ended"; do
    start_app sh -c 'exit 0'
    case $ending in
    "its own exit") wait "$app" ;;
    ended) ended ;;
    esac
    if bystander "$app"; then
        other=$!
        end_session
        kill -0 "$other" 2>/dev/null && pass "$ending, its number given to another: end_session leaves that one be" ||
            fail "$ending, its number given to another: end_session killed it"
        kill "$other"
        wait "$other" 2>/dev/null
    else
        fail "the number $app was not handed on"
    fi
done

# What a program started in its group outlives it, and goes with the session.
start_app sh -c "sleep 600 & echo \$! >$work/left; exit 0"
wait "$app"
wait_for test -s "$work/left"
left=$(cat "$work/left")
end_session
wait_for sh -c "! kill -0 $left" && pass "what the program left in its group ends with the session" ||
    fail "the session left $left running"

# --- a script that is killed -------------------------------------------------

# A session's script killed as CTest kills one at its time-out: its
# processes and its work folder go all the same.
mark=SEGMIRA_SESSION_TEST=$$-$RANDOM
cat >"$work/killed.sh" <<SCRIPT
source "$(realpath "$(dirname "$0")/../../scripts/xsession.sh")"
start_x_session "\$work" >/dev/null || exit 1
echo "\$work" >"$work/killed-work"
sleep 600
SCRIPT
env "$mark" bash "$work/killed.sh" &
killed=$!
marked() { grep -lzx -- "$mark" /proc/[0-9]*/environ 2>/dev/null | grep -v "/proc/$killed/"; }
if wait_for test -s "$work/killed-work"; then
    killed_work=$(cat "$work/killed-work")
    [ -n "$(marked)" ] || fail "the killed script's session is not there to be seen"
    kill -KILL "$killed"
    wait "$killed" 2>/dev/null
    wait_for sh -c "! grep -lzx -- '$mark' /proc/[0-9]*/environ" && pass "a script killed: its session's processes end" ||
        fail "a script killed: left running: $(marked)"
    wait_for sh -c "! test -e '$killed_work'" && pass "a script killed: its work folder goes" ||
        fail "a script killed: $killed_work is left"
else
    fail "the script to be killed started no session"
fi

# --- waits -------------------------------------------------------------------

# A condition slow to fail is tried for the time given, not a number of times.
began=$(now_us)
wait_seconds=2 wait_for sh -c 'sleep 1.5; false'
took=$((($(now_us) - began) / 1000))
[ "$took" -lt 5000 ] && pass "a wait of 2 s on a slow condition ends after $took ms" ||
    fail "a wait of 2 s on a slow condition took $took ms"

if start_x_session "$work"; then
    began=$(now_us)
    out=$(menubar_height 0x7ffffe 2>&1)
    took=$((($(now_us) - began) / 1000))
    [ "$took" -lt 5000 ] && [ "$out" = "the window 0x7ffffe has gone" ] &&
        pass "a wait on a window that is not there ends at once ($took ms), saying so" ||
        fail "a wait on a window that is not there: $took ms, said '$out'"
    server=$display_server
    signal_own KILL "$server"
    wait "$server" 2>/dev/null
    began=$(now_us)
    out=$(wait_for_window Segmira 2>&1)
    took=$((($(now_us) - began) / 1000))
    [ "$took" -lt 2000 ] && [ "$out" = "the display server of $DISPLAY has ended" ] &&
        pass "a wait on a display whose server has ended ends at once ($took ms), saying so" ||
        fail "a wait on a display whose server has ended: $took ms, said '$out'"
    xdpyinfo >/dev/null 2>&1 && fail "a query of that display still goes out" || pass "and a query of it fails"
    end_session
else
    fail "no X session"
fi

finish
