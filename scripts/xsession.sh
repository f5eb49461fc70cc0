# Sourced by bash scripts that need a real X display of their own:
#   start_x_session WORKDIR    starts Xvfb on a free display and openbox on it,
#                              exports DISPLAY and appends both ids to the array
#                              x_session_pids; returns non-zero when either fails.
#   start_test_session WORKDIR the same for a test script: adds the processes to
#                              the caller's array pids, and gives Qt a private
#                              runtime folder when none is set.
# The caller ends those processes.

# Waits up to fifteen seconds (a sanitizer build starts slowly) for a command
# to succeed.
wait_for() {
    for _ in $(seq 150); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

start_x_session() {
    local work=$1
    # Xvfb picks a free display number itself and writes it to fd 3, so that
    # sessions started side by side never race for one.
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    x_session_pids+=($!)
    wait_for test -s "$work/display" || { echo "Xvfb did not start"; cat "$work/xvfb.log"; return 1; }
    export DISPLAY=":$(head -n 1 "$work/display")"
    wait_for xdpyinfo || { echo "Xvfb does not answer"; cat "$work/xvfb.log"; return 1; }

    openbox >"$work/openbox.log" 2>&1 &
    x_session_pids+=($!)
    wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        { echo "openbox did not start"; return 1; }
}

start_test_session() {
    local work=$1 started
    x_session_pids=()
    start_x_session "$work"
    started=$?
    pids+=("${x_session_pids[@]}")
    [ "$started" -eq 0 ] || return 1
    : "${XDG_RUNTIME_DIR:=$work/runtime}"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
}
