#!/usr/bin/env bash
# The workbook export next to libxlsxwriter used directly, in the same run:
# both commands in turn RUNS times (after one warm-up run each) under
# /usr/bin/time; prints the median wall time and peak resident memory of each
# and their ratio, then the export's own figures for several row counts, to
# show that its memory grows with the client data set's rows only.
#
#   TBLMNT_PASSWORD=... bench/browser/run_export_bench.sh [FOLDER] [RUNS]
#
# FOLDER (default $TMPDIR or /tmp) receives demo databases of 50,000 to
# 400,000 rows, made by "bench_export_workbook --create" when missing (user
# demo, password TBLMNT_PASSWORD, the cheapest password check), and the
# workbooks. Build first:
#   cmake --build build --target bench_export_workbook bench_xlsx_direct
set -euo pipefail

Root=$(cd "$(dirname "$0")/../.." && pwd)
Build=${TBLMNT_BUILD:-$Root/build}
Folder=${1:-${TMPDIR:-/tmp}}
Runs=${2:-5}
: "${TBLMNT_PASSWORD:?set TBLMNT_PASSWORD to the password of the demo databases}"
export TBLMNT_PASSWORD

Export=$Build/bench/browser/bench_export_workbook
Direct=$Build/bench/browser/bench_xlsx_direct
Times=$(mktemp)
trap 'rm -f "$Times" "$Times.one"' EXIT

database() {
    local File=$Folder/tblmnt_export_bench_$1.db
    [ -e "$File" ] || "$Export" --create "$File" "$1"
    echo "$File"
}

Counted=0
. "$Root/bench/support/timing.sh"

File=$(database 100000)
for I in $(seq 0 "$Runs"); do
    Counted=$((I > 0 ? 1 : 0))
    bench_run export "$Export" "$File" "$Folder/tblmnt_export_bench.xlsx"
    bench_run direct "$Direct" "$File" "$Folder/tblmnt_export_direct.xlsx"
done
ExportTime=$(awk '$1 == "export" { print $2 }' "$Times" | bench_median)
DirectTime=$(awk '$1 == "direct" { print $2 }' "$Times" | bench_median)
ExportMem=$(awk '$1 == "export" { print $3 }' "$Times" | bench_median)
DirectMem=$(awk '$1 == "direct" { print $3 }' "$Times" | bench_median)
echo "whole-process figures, medians over $Runs runs, 100,000 rows x 10 columns:"
awk -v a="$ExportTime" -v b="$DirectTime" -v ma="$ExportMem" -v mb="$DirectMem" 'BEGIN {
    printf "export %.3f s %.1f MB | libxlsxwriter directly %.3f s %.1f MB | speed ratio %.2f\n",
           a, ma / 1024, b, mb / 1024, (a > 0 ? b / a : 0) }'

echo "the export alone, by row count:"
for Rows in 50000 100000 200000 400000; do
    "$Export" "$(database "$Rows")" "$Folder/tblmnt_export_bench.xlsx" 2>&1 >/dev/null
done
