#!/bin/bash
# Segmira with the Orca screen reader, driven from the keyboard as a blind
# user drives it: its own X server, session bus and accessibility bus; Orca's
# speech taken from its debug output, with no speech server and no sound
# device. Orca is told to speak repeated digits one by one, so that what is
# heard of the byte is its eight digits.
#
#   orca.sh PROGRAM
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
# Its debug output is written a line at a time, as it is said.
cat >"$XDG_DATA_HOME/orca/orca-customizations.py" <<'EOF'
import orca.debug
import orca.settings
orca.debug.debugFile.reconfigure(line_buffering=True)
orca.settings.speechServerFactory = ""
orca.settings.speechFactoryModules = []
orca.settings.repeatCharacterLimit = 0
orca.settings.enableKeyEcho = False
EOF
speech=$work/orca.debug
# Orca looks for the user's other Orcas with pgrep, to refuse to start
# beside them (and to end them, when told to replace them): it is given a
# pgrep that finds none, as this session has none, whatever other sessions
# of the user's run.
mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/pgrep"
chmod +x "$work/bin/pgrep"
start_app env PATH="$work/bin:$PATH" orca --debug-file "$speech" >"$work/orca.log" 2>&1
wait_for grep -aq "SPEECH: Not available" "$speech" || { echo "FAIL: Orca did not start"; cat "$work/orca.log"; exit 1; }

start_app env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/segmira.log" 2>&1
wait_for_window Segmira >/dev/null || { echo "FAIL: no window"; cat "$work/segmira.log"; exit 1; }

# What Orca has said since line $1 of its debug output, an utterance a line.
said_since() {
    tail -n "+$(($1 + 1))" "$speech" | sed -nE "s/^.* - SPEECH OUTPUT: '(.*)' ?[[{].*$/\1/p"
}
# type KEY...: each key, or keys joined by "+" held together (Shift_L+Tab),
# given to xdotool by keycode, as `press` does, and within a time bound.
type_keys() {
    local key part code codes
    for key in "$@"; do
        codes=""
        for part in ${key//+/ }; do
            code=$(timeout 5 xmodmap -pke | awk -v keysym="$part" '$4 == keysym {print $2; exit}')
            [ -n "$code" ] || { echo "type_keys: no key of the keymap gives $part"; return 1; }
            codes="$codes${codes:++}$(printf %03d "$code")"
        done
        timeout 5 xdotool key "$codes" || return 1
    done
}
# after KEY...: presses the keys, what Orca says then being what `heard` and
# `review_line_of` look at.
after() {
    start=$(wc -l <"$speech")
    type_keys "$@" || fail "could not press $*"
}
# Whether a line of Orca's debug output since the last `after` matches.
output_matches() {
    tail -n "+$((start + 1))" "$speech" | grep -aqE "$1"
}
# heard DESCRIPTION UTTERANCE: waits for Orca to say UTTERANCE, a whole
# utterance as an extended regular expression, since the last `after`.
heard() {
    if wait_for output_matches " - SPEECH OUTPUT: '$2'"; then
        pass "$1"
    else
        fail "$1: Orca said: $(said_since "$start" | paste -sd '|')"
    fi
}
# bytes_said DESCRIPTION BYTE: whether every utterance since the last `after`
# that reads the field's text (binary digits, after a label, before
# "selected") gives the whole BYTE, and there is one.
bytes_said() {
    local read
    read=$(said_since "$start" | grep -E "^([^0-9]* )?[01]+( selected)?\.?$" | grep -oE "[01]+" | sort -u | paste -sd ' ')
    check "$1" "$2" "$read"
}
# review_line_of DESCRIPTION BAR STATE: has Orca's flat review show the line
# that starts with BAR, from the window's top line down, and passes when it
# says STATE ("checked" or "not checked") of the bar first.
review_line_of() {
    local description=$1 bar=$2 state=$3 _
    after Insert+KP_Home
    for _ in $(seq 12); do
        wait_for output_matches " - SPEECH OUTPUT: " || break
        if said_since "$start" | grep -qE "^(not )?checked $bar( |$)"; then
            if said_since "$start" | grep -qE "^$state $bar( |$)"; then pass "$description"; else
                fail "$description: Orca said: $(said_since "$start" | paste -sd '|')"; fi
            return
        fi
        after KP_Prior
    done
    fail "$description: no line of the flat review starts with $bar"
}

start=0
heard "the first focus is said: Swapped, not ticked" "Swapped check box not checked\.?"
after Tab
heard "Tab to the field says the legend" "Bits: 76543210\.?"
bytes_said "and the whole byte" 00000000
# Each key once Orca has said what the one before it did, as a user types:
# a Space that came before the focus reached Swapped would go to the field.
after Shift_L+Tab
heard "Shift+Tab goes to Swapped" "Swapped check box not checked\.?"
after space
heard "Space on Swapped says the new legend" "Bits: 01234567\.?"
bytes_said "and the whole byte" 00000000
after Shift_L+Tab
heard "Shift+Tab goes to Swapped, ticked" "Swapped check box checked\.?"
after space
heard "and clearing it the old one" "Bits: 76543210\.?"

# A bar's state in the flat review, and Orca's click on it: Orca clicks at a
# point, again at the bar's middle when it cannot tell that the first click
# went through, and then tries the bar's "click" and "press" actions.
# The click moves the focus from Swapped to the field, which is then read
# with the change and the legend.
after Shift_L+Tab
heard "Shift+Tab goes back to Swapped" "Swapped check box not checked\.?"
review_line_of "a dark bar is said not checked" "Segment E" "not checked"
after KP_Divide
heard "Orca's click on bar E lights it once, said with the legend" "Segment E lit\. Bits: 76543210\.?"
bytes_said "and the byte is said whole" 00010000
review_line_of "a lit bar is said checked" "Segment E" "checked"

# Help > About from the keyboard, and Escape back to the field.
after F10 Right Down Return
heard "About opens on its OK button" "OK (push )?button.*"
after Escape
heard "Escape closes it and the field is read again" "Segment E lit\. Bits: 76543210\.?"
bytes_said "with the whole byte" 00010000

finish
