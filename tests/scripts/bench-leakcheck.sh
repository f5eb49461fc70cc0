#!/bin/bash

# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# The benchmarks and the leak check, as a user runs them, in short: each
# ends with status 0 and its whole report. They use the built tree as it is,
# so that nothing is rebuilt under the tests running beside them.
#
#   bench-leakcheck.sh SOURCE TREE
set -u

source_dir=$1
tree=$2
source "$source_dir/tests/e2e/lib.sh"

# --- the benchmarks, with few runs --------------------------------------------

PAIRS=2 CLICKS=200 DAMAGE_CLICKS=40 COUNTED_ACTIONS=4 timeout 150 bash "$source_dir/scripts/bench" "$tree" "$work/bench" \
    >"$work/bench.out" 2>&1
status=$?
check "scripts/bench ends with status 0" 0 "$status"
[ "$status" -eq 0 ] || cat "$work/bench.out"
# Every row of the three tables holds figures, nothing empty or undefined;
# the JSON file is one record a row.
figures='^\| [^|]+ \| [0-9]'
check "the tables have their twelve start-up, four action, two instruction and three model rows" 21 \
    "$(grep -cE "$figures" "$work/bench/results.md" 2>/dev/null)"
check "no row has an empty or undefined figure" 0 \
    "$(grep -E "$figures" "$work/bench/results.md" 2>/dev/null | grep -ciE 'nan|inf|\| *\|')"
json=$work/bench/results.json
record='^\{"measure".*\},?$'
check "results.json is a list of 21 records and nothing else" "[ ] 21 0" \
    "$(head -n 1 "$json") $(tail -n 1 "$json") $(grep -cE "$record" "$json") $(sed '1d;$d' "$json" | grep -cvE "$record")"

# --- the leak check ----------------------------------------------------------

# Which losses are the program's, from a report of three: Qt's D-Bus thread
# made for the accessibility bridge while setupUi runs, which is Qt's; the
# main window made through std::make_unique, and a control the generated
# setupUi makes, which are the program's.
frame() { echo "==1==    by 0x1: $1 ($2)"; }
{
    echo "==1== 152 bytes in 1 blocks are definitely lost in loss record 1 of 3"
    echo "==1==    at 0x1: operator new(unsigned long) (in /usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so)"
    frame "QThread::QThread(QObject*)" "in /usr/lib/x86_64-linux-gnu/libQt6Core.so.6"
    frame "QDBusConnection::sessionBus()" "in /usr/lib/x86_64-linux-gnu/libQt6DBus.so.6"
    frame "QSpiAccessibleBridge::QSpiAccessibleBridge()" "in /usr/lib/x86_64-linux-gnu/libQt6Gui.so.6"
    frame "Ui_TForm1::setupUi(QMainWindow*)" "$tree/ui/segmira_ui_autogen/include/ui_MainForm.h:120"
    echo "==1== "
    echo "==1== 88 bytes in 1 blocks are definitely lost in loss record 2 of 3"
    echo "==1==    at 0x1: operator new(unsigned long) (vg_replace_malloc.c:472)"
    frame "make_unique<TForm1>" "/usr/include/c++/12/bits/unique_ptr.h:1065"
    frame "CreateForms()" "$source_dir/app/Startup.cpp:167"
    echo "==1== "
    echo "==1== 48 bytes in 1 blocks are definitely lost in loss record 3 of 3"
    echo "==1==    at 0x1: operator new(unsigned long) (in /usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so)"
    frame "Ui_TForm1::setupUi(QMainWindow*)" "$tree/ui/segmira_ui_autogen/include/ui_MainForm.h:80"
    echo "==1== "
} >"$work/losses.log"
bash "$source_dir/scripts/leakcheck" --losses "$tree" "$work/losses.log" >"$work/losses.out" 2>&1
status=$?
check "of Qt's loss and two of the program's, it counts the program's, and fails" "2 3 status 1" \
    "$(grep -o 'loss record [0-9]' "$work/losses.out" | cut -c13- | tr '\n' ' ')status $status"

timeout 200 bash "$source_dir/scripts/leakcheck" "$tree" "$work/leakcheck.log" >"$work/leakcheck.out" 2>&1
status=$?
# What it counts as lost in the program's own code: each loss record whole,
# with the stack that made the allocation.
losses=$(sed -n "/^Definite losses in Segmira's own code:/,\$p" "$work/leakcheck.out" | sed 1d)
check "scripts/leakcheck ends with status 0" 0 "$status"
grep -qE "LEAK SUMMARY|no leaks are possible" "$work/leakcheck.out" && pass "it prints valgrind's summary" ||
    fail "no leak summary in its output"
check "and finds no loss in the program's own code" "  none" "$losses"
# A failure that is not a loss: what the leak check said, and the end of
# valgrind's report.
if { [ "$status" -ne 0 ] && [ "$losses" = "  none" ]; } || [ -z "$losses" ]; then
    [ "$status" -eq 124 ] && echo "scripts/leakcheck did not end within 200 s"
    cat "$work/leakcheck.out"
    tail -n 30 "$work/leakcheck.log" 2>/dev/null
fi

finish
