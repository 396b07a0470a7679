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
. "$Root/bench/support/timing.sh"

for I in $(seq 0 "$Runs"); do
    Counted=$((I > 0 ? 1 : 0))   # the first round warms up
    bench_run first "$Bench" first "$File"
    bench_run shell-first sqlite3 "$File" "$Query LIMIT 50"
    bench_run scroll "$Bench" scroll "$File"
    bench_run shell-scroll sqlite3 -csv "$File" "$Query"
done

echo "whole-process figures, medians over $Runs runs ($File)"
bench_compare "grid" 34 "open, first packet shown" first shell-first
bench_compare "grid" 34 "scrolled through to the end" scroll shell-scroll
echo "inside one process:"
"$Bench" scroll "$File" 2>&1 >/dev/null
