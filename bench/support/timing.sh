# Timing of whole-process runs, sourced by the bench/*/run_*_bench.sh scripts.
# The caller sets Times (a file for the figures) and Counted (1 for a run
# that counts, 0 for a warm-up run).

# bench_run NAME COMMAND...: one run under /usr/bin/time; a counted one
# appends "NAME seconds kilobytes" to $Times.
bench_run() {
    local Name=$1
    shift
    local Start=$EPOCHREALTIME
    /usr/bin/time -o "$Times.one" -f "%M" "$@" >/dev/null 2>&1
    local End=$EPOCHREALTIME
    if [ "$Counted" -eq 1 ]; then
        echo "$Name $(awk -v a="$Start" -v b="$End" 'BEGIN { printf "%.4f", b - a }') $(cat "$Times.one")" >>"$Times"
    fi
}

# The median of the numbers on standard input, one a line.
bench_median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# bench_compare LABEL WIDTH TITLE OURS SHELL: the medians of the runs named
# OURS (shown as LABEL) and SHELL side by side, with their time ratio; TITLE
# is padded to WIDTH.
bench_compare() {
    local Label=$1 Width=$2 Title=$3 Ours=$4 Shell=$5
    local OursTime ShellTime OursMem ShellMem
    OursTime=$(awk -v n="$Ours" '$1 == n { print $2 }' "$Times" | bench_median)
    ShellTime=$(awk -v n="$Shell" '$1 == n { print $2 }' "$Times" | bench_median)
    OursMem=$(awk -v n="$Ours" '$1 == n { print $3 }' "$Times" | bench_median)
    ShellMem=$(awk -v n="$Shell" '$1 == n { print $3 }' "$Times" | bench_median)
    awk -v l="$Label" -v w="$Width" -v t="$Title" -v a="$OursTime" -v b="$ShellTime" -v ma="$OursMem" -v mb="$ShellMem" 'BEGIN {
        printf "%-" w "s %s %7.3f s %6.1f MB | sqlite3 %7.3f s %6.1f MB | time ratio %.2f\n",
               t, l, a, ma / 1024, b, mb / 1024, (b > 0 ? a / b : 0) }'
}
