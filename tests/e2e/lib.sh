# Sourced by the real-display tests: a working folder ($work) and a session
# of their own that ends with the test, their tally, and what they read of
# windows through the X server. Every X query is bounded in time.

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xsession.sh"
work=$(mktemp -d)
pids=()
# The clean-up never changes the status the test or script ends with.
cleanup() {
    local status=$? mount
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

source "$(dirname "${BASH_SOURCE[0]}")/../tally.sh"

# find_window TITLE [CLASS]: the first visible window with that name whose
# WM_CLASS class is CLASS (Segmira's own by default). The class keeps out
# other clients' windows of the same name, such as the frames that mutter's
# frame client (mutter-x11-frames) titles after the windows they surround.
find_window() {
    local id
    for id in $(timeout 5 xdotool search --onlyvisible --class "^${2:-Segmira}\$" 2>/dev/null); do
        [ "$(timeout 5 xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && { echo "$id"; return; }
    done
}
window_shown() { [ -n "$(find_window "$@")" ]; }
geometry() { # geometry WINDOW: "X Y WIDTH HEIGHT" on the screen
    [ -n "$1" ] || return 1
    timeout 5 xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                                       /^ *Width/ {w=$NF} /^ *Height/ {h=$NF} END {print x, y, w, h}'
}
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
# The top-left corner of the frame the window manager draws round a window,
# from the frame extents it declares (a compositor's frame window may be
# larger than what it draws).
frame_place() {
    local x y left top
    read -r x y _ _ < <(geometry "$1") || return 1
    read -r left _ top _ < <(property "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g') || return 1
    echo $((x - left)) $((y - top))
}
