#!/bin/bash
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

PAIRS=2 CLICKS=200 DAMAGE_CLICKS=40 timeout 150 bash "$source_dir/scripts/bench" "$tree" "$work/bench" \
    >"$work/bench.out" 2>&1
status=$?
check "scripts/bench ends with status 0" 0 "$status"
[ "$status" -eq 0 ] || cat "$work/bench.out"
# Every row of the three tables holds figures, nothing empty or undefined;
# the JSON file is one record a row.
figures='^\| [^|]+ \| [0-9]'
check "the tables have their twelve start-up, four action and three model rows" 19 \
    "$(grep -cE "$figures" "$work/bench/results.md" 2>/dev/null)"
check "no row has an empty or undefined figure" 0 \
    "$(grep -E "$figures" "$work/bench/results.md" 2>/dev/null | grep -ciE 'nan|inf|\| *\|')"
json=$work/bench/results.json
record='^\{"measure".*\},?$'
check "results.json is a list of 19 records and nothing else" "[ ] 19 0" \
    "$(head -n 1 "$json") $(tail -n 1 "$json") $(grep -cE "$record" "$json") $(sed '1d;$d' "$json" | grep -cvE "$record")"

# --- the leak check ----------------------------------------------------------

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
