#!/bin/bash

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# CTest's emulator in the Windows build: runs one Windows test program under
# Wine, in a prefix of its own on an X session of its own (Qt's event loop on
# Windows needs Wine's desktop, offscreen too), with the Qt and MinGW DLLs on
# its PATH, and ends with the program's status.
#
#   run.sh PREPARED_PREFIX DLL_FOLDERS PROGRAM.exe [ARGUMENTS...]
#
# DLL_FOLDERS is a list of Unix folders separated by ':'. The Unix
# environment's QT_* variables reach the program; SEGMIRA_WINE_LIMIT bounds
# its run in seconds (300 by default).
set -u
# Before the arguments are taken: the script runs again, with them all.
source "$(dirname "$0")/../../scripts/confine.sh"

prepared=$1
IFS=: read -r -a dll_folders <<<"$2"
shift 2
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/wine.sh"
on_cleanup=end_wine

start_x_session "$work" || { echo "run: no X session for Wine"; exit 1; }
SEGMIRA_WINE_PREFIX=$prepared own_wine_prefix "$work/wine" || exit 1
WINEPATH=$(windows_path "${dll_folders[@]}")
export WINEPATH
pass_qt_variables
# Without a console window, Qt on Windows writes its messages and the test
# log to the debugger's output instead of stdout and stderr.
export WINEQT_FORCE_STDERR_LOGGING=1

timeout "${SEGMIRA_WINE_LIMIT:-300}" wine "$@"
status=$?
[ "$status" -eq 124 ] && echo "run: $1 did not end within ${SEGMIRA_WINE_LIMIT:-300} seconds"
exit "$status"
