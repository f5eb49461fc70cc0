# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# Sourced first, before anything else and before the script's arguments
# are shifted, by every script that starts processes (scripts/xsession.sh
# sources it). The script runs once more, from its start and with the same
# arguments, as the first process of a PID namespace of its own, with its
# own /proc: a signal it sends can reach no process outside, and when it
# ends, however it ends (CTest's time-out kills it), the kernel ends every
# process left in there with it. Only root can make one; elsewhere it says
# so in one line and runs as it is, signalling only what it checks to be
# its own (scripts/xsession.sh), and what it loses track of may outlive it.
#
# Its temporary files, TMPDIR (and the session's $work inside), go too: a
# process outside the script's processes removes the folder once none of
# them holds the pipe it reads, which is when the last of them has ended.
# So do the lock files of the X displays its servers took (each number in
# $SEGMIRA_CONFINED/x-displays), where no server holds the display now: a server
# that is killed leaves its lock, which names the server by its number in
# the namespace, and servers in namespaces of their own all have the same
# small numbers, so none of them would take that display again.
confine_clean_up='cat >/dev/null
    for display in $(cat "$0/x-displays" 2>/dev/null); do
        grep -q "@/tmp/.X11-unix/X$display\$" /proc/net/unix || rm -f "/tmp/.X$display-lock" "/tmp/.X11-unix/X$display"
    done
    rm -rf -- "$0"'
if [ "$$" -ne 1 ] && [ -z "${confine_guard:-}" ]; then
    TMPDIR=$(mktemp -d) || exit 2
    SEGMIRA_CONFINED=$TMPDIR
    export TMPDIR SEGMIRA_CONFINED
    exec {confine_guard}> >(exec setsid -f sh -c "$confine_clean_up" "$TMPDIR" >/dev/null 2>&1)
    if unshare --pid --fork --kill-child --mount-proc true 2>/dev/null; then
        exec unshare --pid --fork --kill-child --mount-proc -- bash "$0" "$@"
    fi
    echo "note: no PID namespace of its own (one needs root): what this script starts and loses track of may outlive it" >&2
fi
