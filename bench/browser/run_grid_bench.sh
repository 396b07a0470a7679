#!/usr/bin/env bash
# The main window's grid next to the sqlite3 shell on the same demo database,
# in the same run: each comparison runs both commands in turn RUNS times
# (after one warm-up run each) under /usr/bin/time and prints the median
# wall time and peak resident memory of each and their ratio.
#
#   TBLMNT_PASSWORD=... bench/browser/run_grid_bench.sh [FILE] [RUNS]
#
# FILE defaults to $TMPDIR/tblmnt_grid_bench.db and is created with
# "bench_grid create FILE" when it does not exist: 1,000,000 rows, user demo,
# password TBLMNT_PASSWORD, stored with the minimal password cost, so that the
# login's Argon2id check (about 0.2 s at the interactive cost, which no shell
# run has) does not hide the data path. Build first:
#   cmake --build build --target bench_grid
set -euo pipefail

Root=$(cd "$(dirname "$0")/../.." && pwd)
Build=${TBLMNT_BUILD:-$Root/build}
Bench=$Build/bench/browser/bench_grid
File=${1:-${TMPDIR:-/tmp}/tblmnt_grid_bench.db}
Runs=${2:-5}
: "${TBLMNT_PASSWORD:?set TBLMNT_PASSWORD to the password of the demo database}"
export TBLMNT_PASSWORD QT_QPA_PLATFORM=offscreen

[ -e "$File" ] || "$Bench" create "$File"
Times=$(mktemp)
trap 'rm -f "$Times" "$Times.one"' EXIT
Query="SELECT * FROM URIAGE ORDER BY URIAGE_NO"

Counted=0
run() {
    local Name=$1
    shift
    local Start=$EPOCHREALTIME
    /usr/bin/time -o "$Times.one" -f "%M" "$@" >/dev/null 2>&1
    local End=$EPOCHREALTIME
    if [ "$Counted" -eq 1 ]; then
        echo "$Name $(awk -v a="$Start" -v b="$End" 'BEGIN { printf "%.4f", b - a }') $(cat "$Times.one")" >>"$Times"
    fi
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

compare() {
    local Title=$1 Ours=$2 Shell=$3
    local OursTime ShellTime OursMem ShellMem
    OursTime=$(awk -v n="$Ours" '$1 == n { print $2 }' "$Times" | median)
    ShellTime=$(awk -v n="$Shell" '$1 == n { print $2 }' "$Times" | median)
    OursMem=$(awk -v n="$Ours" '$1 == n { print $3 }' "$Times" | median)
    ShellMem=$(awk -v n="$Shell" '$1 == n { print $3 }' "$Times" | median)
    awk -v t="$Title" -v a="$OursTime" -v b="$ShellTime" -v ma="$OursMem" -v mb="$ShellMem" 'BEGIN {
        printf "%-34s grid %7.3f s %6.1f MB | sqlite3 %7.3f s %6.1f MB | time ratio %.2f\n",
               t, a, ma / 1024, b, mb / 1024, (b > 0 ? a / b : 0) }'
}

for I in $(seq 0 "$Runs"); do
    Counted=$((I > 0 ? 1 : 0))   # the first round warms up
    run first "$Bench" first "$File"
    run shell-first sqlite3 "$File" "$Query LIMIT 50"
    run scroll "$Bench" scroll "$File"
    run shell-scroll sqlite3 -csv "$File" "$Query"
done

echo "whole-process figures, medians over $Runs runs ($File)"
compare "open, first packet shown" first shell-first
compare "scrolled through to the end" scroll shell-scroll
echo "inside one process:"
"$Bench" scroll "$File" 2>&1 >/dev/null
