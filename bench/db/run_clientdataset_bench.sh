#!/usr/bin/env bash
# The client data set next to the sqlite3 shell on the same demo database, in
# the same run: each comparison runs both commands in turn RUNS times (after
# one warm-up run each) under /usr/bin/time and prints the median wall time
# and peak resident memory of each and their ratio.
#
#   TBLMNT_PASSWORD=... bench/db/run_clientdataset_bench.sh [FILE] [RUNS]
#
# FILE defaults to $TMPDIR/tblmnt_clientdataset_bench.db and is created with
# "bench_clientdataset create FILE 1000000" when it does not exist: the demo
# database with the cheapest password check (user demo, password
# TBLMNT_PASSWORD), so that connecting costs what it costs the shell. Build
# first:
#   cmake --build build --target bench_clientdataset
set -euo pipefail

Root=$(cd "$(dirname "$0")/../.." && pwd)
Build=${TBLMNT_BUILD:-$Root/build}
Bench=$Build/bench/db/bench_clientdataset
File=${1:-${TMPDIR:-/tmp}/tblmnt_clientdataset_bench.db}
Runs=${2:-5}
: "${TBLMNT_PASSWORD:?set TBLMNT_PASSWORD to the password of the demo database}"
export TBLMNT_PASSWORD

if [ ! -e "$File" ]; then
    "$Bench" create "$File" 1000000
fi
Script=$(mktemp)
Times=$(mktemp)
trap 'rm -f "$Script" "$Times" "$Times.one" "$Times.inner" "$Times.shell"' EXIT
"$Bench" script "$File" >"$Script" 2>/dev/null

Query="SELECT * FROM URIAGE ORDER BY URIAGE_NO"

Counted=0
. "$Root/bench/support/timing.sh"

for I in $(seq 0 "$Runs"); do
    Counted=$((I > 0 ? 1 : 0))   # the first round warms up
    bench_run first50 "$Bench" first50 "$File"
    bench_run shell-first50 sqlite3 "$File" "$Query LIMIT 50"
    bench_run fetchall "$Bench" fetchall "$File"
    bench_run shell-fetchall sqlite3 -csv "$File" "$Query"
    bench_run edits "$Bench" edits "$File"
    bench_run shell-edits sh -c 'exec sqlite3 "$0" < "$1"' "$File" "$Script"
done

echo "whole-process figures, medians over $Runs runs ($File)"
bench_compare "client data set" 32 "(a) open + first 50 rows" first50 shell-first50
bench_compare "client data set" 32 "(b) every row" fetchall shell-fetchall
bench_compare "client data set" 32 "(c) 1,000 edits, each committed" edits shell-edits
echo "table text (CSV) $(sqlite3 -csv "$File" "$Query" | wc -c) bytes"

# (a) inside the processes: connecting to the embedded engine checks the
# password with Argon2id, which no shell run does; here the open and first
# packet alone, against the shell's own timer for its statement.
for I in $(seq 1 "$Runs"); do
    "$Bench" first50 "$File" 2>&1 >/dev/null |
        sed -n 's/.*open and first packet \([0-9.]*\) ms, again \([0-9.]*\) ms.*/\1 \2/p' >>"$Times.inner"
    printf '.timer on\n%s LIMIT 50;\n' "$Query" | sqlite3 "$File" 2>&1 |
        sed -n 's/^Run Time: real \([0-9.]*\).*/\1/p' >>"$Times.shell"
done
First=$(awk '{ print $1 }' "$Times.inner" | bench_median)
Again=$(awk '{ print $2 }' "$Times.inner" | bench_median)
Shell=$(awk '{ print $1 * 1000 }' "$Times.shell" | bench_median)
echo "(a) inside the process, medians over $Runs runs: open and first packet $First ms" \
     "(again, read session open: $Again ms); sqlite3's own timer for its statement: $Shell ms"
