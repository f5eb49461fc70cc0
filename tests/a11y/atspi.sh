#!/bin/bash

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# Segmira through AT-SPI, as a screen reader meets it: its own X server and
# session bus, the accessibility bus woken as a desktop wakes it, and a real
# AT-SPI client (pyatspi) that knows nothing of Qt.
#
#   atspi.sh PROGRAM
set -u

program=$1
source "$(dirname "$0")/../e2e/lib.sh"

start_x_session "$work" || { echo "FAIL: no X session"; exit 1; }
export GSETTINGS_BACKEND=memory
# The bus launcher starts the accessibility bus when first asked for it.
timeout 10 gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress >/dev/null || { echo "FAIL: no accessibility bus"; exit 1; }

start_app env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/segmira.log" 2>&1
wait_for_window Segmira >/dev/null || { echo "FAIL: no window"; cat "$work/segmira.log"; exit 1; }

timeout 120 /usr/bin/python3 "$(dirname "$0")/client.py"
status=$?
[ "$status" -eq 124 ] && echo "FAIL: the AT-SPI client did not finish within two minutes"
exit "$status"
