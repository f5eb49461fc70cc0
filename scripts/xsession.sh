# Sourced by bash scripts that need a real X display of their own:
#   start_x_session WORKDIR    starts Xvfb on a free display and openbox on it,
#                              exports DISPLAY and appends both ids to the array
#                              x_session_pids; returns non-zero when either fails.
# The caller ends those processes.

# Waits up to five seconds for a command to succeed.
wait_for() {
    for _ in $(seq 50); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

start_x_session() {
    local work=$1 display="" n
    for n in $(seq 91 199); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            display=":$n"
            break
        fi
    done
    [ -n "$display" ] || { echo "no free display number"; return 1; }

    Xvfb "$display" -screen 0 1024x768x24 -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
    x_session_pids+=($!)
    export DISPLAY=$display
    wait_for xdpyinfo || { echo "Xvfb did not start"; cat "$work/xvfb.log"; return 1; }

    openbox >"$work/openbox.log" 2>&1 &
    x_session_pids+=($!)
    wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        { echo "openbox did not start"; return 1; }
}
