#!/bin/bash

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# Segmira with the Orca screen reader, driven from the keyboard as a blind
# user drives it: its own X server, session bus and accessibility bus; Orca
# with its own default settings, its speech taken from its debug output,
# with no speech server and no sound device. Runs with Orca 43 to 51.
#
#   orca.sh PROGRAM
#
# ORCA_DEBUG_COPY=FILE keeps Orca's whole debug output there. At the end the
# script prints all that Orca said, an utterance a line.
set -u

program=$1
source "$(dirname "$0")/../e2e/lib.sh"

command -v orca >/dev/null || { echo "FAIL: Orca is not installed"; exit 1; }
start_x_session "$work" || { echo "FAIL: no X session"; exit 1; }
export GSETTINGS_BACKEND=memory
timeout 10 gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress >/dev/null || { echo "FAIL: no accessibility bus"; exit 1; }

# Orca's settings and its customizations, read from its data folder.
export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config
mkdir -p "$XDG_DATA_HOME/orca" "$XDG_CONFIG_HOME"
# Its debug output is written a line at a time, as it is said, and it has no
# speech server to say it to. Nothing else is changed from its defaults. Up
# to Orca 48 the speech servers are settings; later Orcas have a module that
# tries each server it knows of, and is told to find none.
cat >"$XDG_DATA_HOME/orca/orca-customizations.py" <<'EOF'
import orca.debug
if hasattr(orca.debug.debugFile, "reconfigure"):
    orca.debug.debugFile.reconfigure(line_buffering=True)
try:
    import orca.settings
    orca.settings.speechServerFactory = ""
    orca.settings.speechFactoryModules = []
except ImportError:
    from orca import speech_manager
    speech_manager.SPEECH_FACTORY_MODULES.clear()
    speech_manager.SpeechManager._init_server_from_module = staticmethod(lambda *_: None)
EOF
speech=$work/orca.debug
# Orca looks for the user's other Orcas with pgrep, to refuse to start
# beside them: it is given a pgrep that finds none, as this session has none,
# whatever other sessions of the user's run.
mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/pgrep"
chmod +x "$work/bin/pgrep"
start_app env PATH="$work/bin:$PATH" orca --debug-file "$speech" >"$work/orca.log" 2>&1
wait_for grep -aq "SPEECH OUTPUT: 'Screen reader on" "$speech" ||
    { echo "FAIL: Orca did not start"; cat "$work/orca.log"; tail -n 20 "$speech"; exit 1; }
keep_debug() { [ -z "${ORCA_DEBUG_COPY:-}" ] || cp "$speech" "$ORCA_DEBUG_COPY"; }
on_cleanup=keep_debug

start_app env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/segmira.log" 2>&1
wait_for_window Segmira >/dev/null || { echo "FAIL: no window"; cat "$work/segmira.log"; exit 1; }

# What Orca said from line $1 of its debug output to line $2 (or the end),
# an utterance a line.
said_between() {
    sed -n "$(($1 + 1)),${2:-\$}p" "$speech" | sed -nE "s/^.*SPEECH OUTPUT: '(.*)' ?[[{].*$/\1/p"
}
# type KEY...: each key, or keys joined by "+" held together (Shift_L+Tab),
# given to xdotool by keycode, as `press` does, and within a time bound. A
# key is held down until Orca has taken its press, and has done the command
# it is bound to, as a user holds a key: Orca 51 does a command after taking
# the press, and when the release came first it takes the key for one out of
# order and starts its flat review again at the focus.
type_keys() {
    local key part code codes mark
    for key in "$@"; do
        codes=()
        for part in ${key//+/ }; do
            code=$(timeout 5 xmodmap -pke | awk -v keysym="$part" '$4 == keysym {print $2; exit}')
            [ -n "$code" ] || { echo "type_keys: no key of the keymap gives $part"; return 1; }
            codes+=("$(printf %03d "$code")")
        done
        mark=$(wc -l <"$speech")
        timeout 5 xdotool keydown "${codes[@]}" || return 1
        wait_for presses_taken "$mark" "${#codes[@]}"
        timeout 5 xdotool keyup $(printf '%s\n' "${codes[@]}" | tac) || return 1
    done
}
# Whether Orca has taken $2 presses since line $1 of its debug output, and
# done the command they are bound to, if any.
presses_taken() {
    local since
    since=$(tail -n "+$(($1 + 1))" "$speech")
    [ "$(printf '%s\n' "$since" | grep -acF "^^^^^ PROCESS ATSPI_KEY_PRESSED_EVENT")" -ge "$2" ] || return 1
    ! printf '%s\n' "$since" | grep -aq " - COMMAND: " ||
        printf '%s\n' "$since" | grep -aqF "^^^^^ HANDLE ATSPI_KEY_PRESSED_EVENT"
}
# Lines of Orca's debug output when the last step began, and when the one
# before it began; what Orca said in a step is what it said from the step's
# first key until it first answers the next step's keys.
start=0
step_start=0
step_end=
step_checks=()
# after KEY...: presses the keys, what Orca says then being what `heard` and
# `review_bar` look at. The checks left by `once` for the step before are
# made once Orca answers these keys.
after() {
    start=$(wc -l <"$speech")
    type_keys "$@" || fail "could not press $*"
    # As a user types: the next key once Orca has taken these. (Orca 51 takes
    # a key pressed while it still works on the one before for a key out of
    # order, and its flat review then starts again at the focus.)
    wait_for keys_taken "$(printf '%s\n' "$@" | tr '+' '\n' | wc -l)"
    [ ${#step_checks[@]} -gt 0 ] || return 0
    wait_for output_matches "SPEECH OUTPUT: "
    step_end=$((start + $(tail -n "+$((start + 1))" "$speech" | grep -an "SPEECH OUTPUT: " | head -n 1 | cut -d: -f1) - 1))
    local check
    for check in "${step_checks[@]}"; do eval "$check"; done
    step_checks=()
}
# Whether Orca has taken the release of $1 keys since the last `after`.
keys_taken() {
    [ "$(tail -n "+$((start + 1))" "$speech" | grep -acF "^^^^^ PROCESS ATSPI_KEY_RELEASED_EVENT")" -ge "$1" ]
}
# Whether a line of Orca's debug output since the last `after` matches.
output_matches() {
    tail -n "+$((start + 1))" "$speech" | grep -aqE "$1"
}
# What Orca said of the step: its utterances, with a run of one character
# that Orca counts ("8 0 characters") written out again.
step_said() {
    said_between "$step_start" "$step_end" | /usr/bin/python3 -c '
import re, sys
for line in sys.stdin:
    print(re.sub(r"\b(\d+) (\S) characters?\b", lambda m: m.group(2) * int(m.group(1)), line), end="")'
}
# heard DESCRIPTION UTTERANCE: waits for Orca to say UTTERANCE, a whole
# utterance as an extended regular expression, since the last `after`.
heard() {
    if wait_for output_matches "SPEECH OUTPUT: '$2'"; then
        pass "$1"
    else
        fail "$1: Orca said: $(said_between "$start" | paste -sd '|')"
    fi
}
# A step: from the keys of the next `after`, what Orca said since this one.
new_step() { step_start=$start; }
# once DESCRIPTION UTTERANCE: when the next step begins, checks that Orca
# said UTTERANCE (an extended regular expression for part of an utterance)
# exactly once in this step.
once() {
    step_checks+=("count_said $(printf %q "$1") $(printf %q "$2")")
}
count_said() {
    local count
    count=$(step_said | grep -cE "$2")
    if [ "$count" -eq 1 ]; then pass "$1"; else fail "$1: said $count times: $(step_said | paste -sd '|')"; fi
}
# byte_once DESCRIPTION BYTE: checks, as `once` does, that the step read the
# field's text once and gave the whole BYTE.
byte_once() {
    step_checks+=("byte_said $(printf %q "$1") $2")
}
byte_said() {
    local read
    read=$(step_said | grep -oE "(^|[^0-9])[01]{1,8}([^0-9]|$)" | grep -oE "[01]+" | paste -sd ' ')
    check "$1" "$2" "$read"
}
# bytes_read DESCRIPTION BYTE: checks, as `once` does, that every reading of
# the field's text in the step gave the whole BYTE, and there was one.
bytes_read() {
    step_checks+=("bytes_said $(printf %q "$1") $2")
}
bytes_said() {
    local read
    read=$(step_said | grep -oE "(^|[^0-9])[01]{1,8}([^0-9]|$)" | grep -oE "[01]+" | sort -u | paste -sd ' ')
    check "$1" "$2" "$read"
}
# never DESCRIPTION UTTERANCE: checks, as `once` does, that the step never
# said UTTERANCE.
never() {
    step_checks+=("never_said $(printf %q "$1") $(printf %q "$2")")
}
never_said() {
    if step_said | grep -qE "$2"; then fail "$1: Orca said: $(step_said | paste -sd '|')"; else pass "$1"; fi
}
# review_bar BAR: has Orca's flat review show BAR, from the window's top line
# down and along the line, and sets `reviewed` to what Orca said of its
# state, "checked" or "not checked" (empty when the review never met it).
review_bar() {
    local bar=$1 line= _
    reviewed=
    after Insert+KP_Home
    # Orca 51's review follows the focus and the caret: the first review key
    # after a change that moved them is presented at the focus, Home as much
    # as any, and a click would land there. A user who hears another line
    # than the window's first presses Home again.
    wait_for output_matches "SPEECH OUTPUT: " || return
    said_between "$start" | grep -qxE "Segmira|File Help" || after Insert+KP_Home
    for _ in $(seq 12); do
        wait_for output_matches "SPEECH OUTPUT: " || return
        line=$(said_between "$start" | grep -E "(^| )checked $bar( |$)" | tail -n 1)
        [ -n "$line" ] && break
        after KP_Prior
    done
    [ -n "$line" ] || return
    reviewed=$(printf '%s\n' "$line" | grep -oE "(not )?checked $bar( |$)" | sed -E 's/checked.*/checked/')
    # Along the line to the bar, when another comes before it.
    printf '%s\n' "$line" | grep -qE "^(not )?checked $bar( |$)" && return
    local before= now
    for _ in $(seq 10); do
        after KP_Right
        wait_for output_matches "SPEECH OUTPUT: " || break
        # Orca 51 moves a word at a time, and reads a bar's name in two:
        # "Segment ", then "B".
        now=$(said_between "$start" | tail -n 1)
        printf '%s\n' "$now" "$before$now" | grep -qE "(^| )$bar( |$)" && return
        before=$now
    done
    reviewed=
}
# click_bar BAR STATE DESCRIPTION: the flat review's click on BAR, whose state
# in the review was STATE; the step is the click.
click_bar() {
    review_bar "$1"
    check "the flat review says $1 $2" "$2" "$reviewed"
    after KP_Divide
    new_step
}

# said_change DESCRIPTION CHANGE BYTE: a change that leaves the focus on the
# field is heard, and so is the new BYTE, each once, and nothing of text
# deleted.
said_change() {
    heard "$1" ".*$2.*"
    wait_for output_matches "SPEECH OUTPUT: '.*$3"
    once "said once" "$2"
    byte_once "with the whole byte once" "$3"
    never "and never as text deleted" "[Dd]eleted"
}

# legend_once NEW OLD: Swapped's NEW legend, said once, and its OLD one,
# stale, never.
legend_once() {
    once "once" "$1"
    never "and never the old legend" "$2"
}

heard "the first focus is said: Swapped, not ticked" "Swapped check box not checked\.?"
after Tab
new_step
heard "Tab to the field says its legend" ".*Bits: 76543210.*"
once "and its name once" "Port byte"
bytes_read "and the whole byte" 00000000

# Each key once Orca has said what the one before it did, as a user types:
# a Space that came before the focus reached Swapped would go to the field.
after Shift_L+Tab
heard "Shift+Tab goes to Swapped" "Swapped check box not checked\.?"
after space
new_step
heard "Space on Swapped says the new legend" ".*Bits: 01234567.*"
legend_once "Bits: 01234567" "Bits: 76543210"
byte_once "and the whole byte once" 00000000
after Shift_L+Tab
heard "Shift+Tab goes to Swapped, ticked" "Swapped check box checked\.?"
after space
new_step
heard "clearing it says the first legend again" ".*Bits: 76543210.*"
legend_once "Bits: 76543210" "Bits: 01234567"

# Orca's flat review, and its click on a bar: Orca clicks at a point, again at
# the bar's middle when it cannot tell that the first click went through,
# and then tries the bar's actions; the bar toggles once. The first click
# moves the focus from Swapped to the field; the field keeps it for the
# next ones, and its text changes under Orca's eyes.
after Shift_L+Tab
heard "Shift+Tab goes back to Swapped" "Swapped check box not checked\.?"
click_bar "Segment E" "not checked"
heard "Orca's click on bar E lights it" ".*Segment E lit.*"
once "said once" "Segment E lit"
byte_once "with the whole byte once" 00010000
byte=00010000
for bar in A B C D G; do
    click_bar "Segment $bar" "not checked"
    bit=$(printf %s "ABCDEFGP" | awk -v bar="$bar" '{print index($0, bar) - 1}')
    byte=$(/usr/bin/python3 -c "print(format(0b$byte | (1 << $bit), '08b'))")
    said_change "Orca's click on bar $bar, the field having the focus, lights it" "Segment $bar lit" "$byte"
done
# And a bar the review says lit goes dark.
click_bar "Segment A" "checked"
byte=$(/usr/bin/python3 -c "print(format(0b$byte & ~1, '08b'))")
said_change "Orca's click on a lit bar darkens it" "Segment A dark" "$byte"

# Swapped ticked and cleared by Orca's click while the field has the focus:
# its new legend once, the old one never, and the byte in the new order,
# and nothing of text deleted. Where-am-I at once after, within the two
# seconds that Orca 48 keeps what it generated, says the new legend.
swapped_by_click() { # swapped_by_click STATE NEW OLD BYTE DESCRIPTION
    click_bar "Swapped" "$1"
    heard "$5" ".*$2.*"
    wait_for output_matches "SPEECH OUTPUT: '.*$4"
    legend_once "$2" "$3"
    byte_once "with the whole byte once" "$4"
    never "and never as text deleted" "[Dd]eleted"
    after KP_Enter
    new_step
    heard "where am I on the field then says the new legend" ".*$2.*"
    never "and never the old one" "$3"
}
swapped_by_click "not checked" "Bits: 01234567" "Bits: 76543210" "$(printf %s "$byte" | rev)" \
    "Orca's click on Swapped, the field having the focus, says the new legend"
swapped_by_click "checked" "Bits: 76543210" "Bits: 01234567" "$byte" "and clearing it the first legend again"

# The common pin: Tab to it says its name once (not as a panel and again
# as the items' group); Down chooses Anode, the digit stays and every
# level flips.
after Tab
new_step
heard "Tab goes to the common pin" ".*Cathode.*"
once "and says its name once" "Common Pin"
after Down
new_step
heard "Down chooses Anode and says so" ".*Common Pin: Anode.*"
once "once" "Common Pin: Anode"
byte=$(/usr/bin/python3 -c "print(format(0b$byte ^ 0xff, '08b'))")
byte_once "with the whole byte once" "$byte"
never "and never as text deleted" "[Dd]eleted"

# Help > About from the keyboard: its whole text is read as it opens.
after F10 Right Down Return
new_step
heard "About opens" "About dialog.*"
once "its first line is read" "Segmira v [0-9.]+ Date: "
once "and its second" "e-mail:"
after KP_Enter
new_step
heard "where am I on OK says the button" "OK (push )?button.*"
# Qt gives a default button the key binding "Enter", which readers take for
# a mnemonic: Orca 48 said its last letter, "r".
never "and no key binding" "(^|[.,] )(r|Enter|Return)\.?$"
after Escape
new_step
heard "Escape closes it and the field is read again" ".*Bits: 76543210.*"
byte_once "with the whole byte once" "$byte"
after F10 Down Return
if wait_for_no_window Segmira; then pass "File > Exit closes the program"; else fail "File > Exit left the window"; fi

echo "Orca said:"
said_between 0 | sed 's/^/  /'
finish
