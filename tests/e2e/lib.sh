# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# Sourced by the real-display tests: the session library (a working folder,
# $work, and sessions of their own that end with the test; the program's
# windows), their tally, and what they read of windows through the X server.
# Every X query is bounded in time.

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xsession.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../tally.sh"

frame_of() { # the window manager's frame: the client's ancestor just below the root
    local id=$1 parent root
    root=$(timeout 5 xwininfo -root | awk '/Window id/ {print $4}')
    while [ -n "$id" ]; do
        parent=$(timeout 5 xwininfo -tree -id "$id" | awk '/Parent window id/ {print $4}')
        if [ -z "$parent" ] || [ "$parent" = "$root" ]; then
            echo "$id"
            return
        fi
        id=$parent
    done
}
# How many of the program's windows are shown: a menu that opens is one more.
shown_windows() { timeout 5 xdotool search --onlyvisible --class "^${window_class}\$" 2>/dev/null | wc -l; }
more_shown_than() { [ "$(shown_windows)" -gt "$1" ]; }
property() { # property WINDOW NAME
    [ -n "$1" ] || return 1
    timeout 5 xprop -id "$1" "$2"
}
# The actions a window manager offers for a window, as short words in the
# order given: "CLOSE MINIMIZE ...".
allowed_actions() {
    property "$1" _NET_WM_ALLOWED_ACTIONS | sed 's/.*= //; s/_NET_WM_ACTION_//g; s/,//g'
}
# check_actions DESCRIPTION WINDOW WANTED... -- UNWANTED...
check_actions() {
    local description=$1 window=$2 actions word wanted=1 wrong=""
    shift 2
    actions=" $(allowed_actions "$window") "
    for word in "$@"; do
        [ "$word" = "--" ] && { wanted=""; continue; }
        case "$actions" in
        *" $word "*) [ -n "$wanted" ] || wrong="$wrong $word allowed;" ;;
        *) [ -z "$wanted" ] || wrong="$wrong no $word;" ;;
        esac
    done
    if [ -z "$wrong" ]; then pass "$description"; else fail "$description:$wrong (actions:$actions)"; fi
}
# Whether the window manager keeps a window above the others.
above() { # above WINDOW yes|no
    local state
    state=$(property "$1" _NET_WM_STATE) || return 1
    case $state in
    *_NET_WM_STATE_ABOVE*) [ "$2" = yes ] ;;
    *) [ "$2" = no ] ;;
    esac
}
check_above() { # check_above DESCRIPTION WINDOW yes|no: once the window manager has had its time
    if wait_for above "$2" "$3"; then pass "$1"; else fail "$1: $(property "$2" _NET_WM_STATE)"; fi
}
# The frame the window manager draws round a window, "X Y WIDTH HEIGHT", from
# the frame extents it declares (a compositor's frame window may be larger
# than what it draws); frame_place gives its top-left corner.
frame() {
    local x y w h left right top bottom
    read -r x y w h < <(geometry "$1") || return 1
    read -r left right top bottom < <(property "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g') || return 1
    echo $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))
}
frame_place() {
    local x y
    read -r x y _ _ < <(frame "$1") || return 1
    echo "$x $y"
}
colour_at() { # colour_at PICTURE X Y: RRGGBB
    convert "$1" -format "%[hex:u.p{$2,$3}]" info: | cut -c1-6
}
# compare's status says whether the pictures differ; what it prints varies
# between ImageMagick's versions.
same_picture() { compare -metric AE "$1" "$2" null: >/dev/null 2>&1; }
# press KEY...: each key pressed and released alone, as a person types, named
# by the keysym it gives unmodified (F10, Right, Return, Escape, Alt_L); a
# chord such as Shift_L+F10 holds the keys before the last one down while
# that one is pressed. Given a keysym, xdotool also holds the modifiers of
# the first entry of the key's type that maps to the keysym's level, and
# newer keymaps (xkeyboard-config 2.48 on Debian testing) list
# "map[Alt] = Level1" first for the function keys: `xdotool key F10` types
# Alt+F10 there. So each key goes to xdotool by its keycode in the display's
# keymap, written with three digits, as no keysym is named so (the keysyms
# "8" and "9" are digits).
press() {
    local key keysym code codes
    for key in "$@"; do
        codes=""
        for keysym in ${key//+/ }; do
            code=$(xmodmap -pke | awk -v keysym="$keysym" '$4 == keysym {print $2; exit}')
            [ -n "$code" ] || { echo "press: no key of the keymap gives $keysym"; return 1; }
            codes="$codes${codes:++}$(printf %03d "$code")"
        done
        xdotool key "$codes"
    done
}
