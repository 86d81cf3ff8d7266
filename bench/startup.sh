#!/usr/bin/env bash
# Start-up to first frame, and peak memory: orvo against a bare Qt Quick Material window in the same font.
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]   (needs a display: run under xvfb-run -a when headless)
#
# "To first frame" runs from just before the program is started until its first frame is swapped (both programs
# write that moment); "whole run" also counts ending the process. The two programs run in turns, so load from
# other work on the machine falls on both alike, and the ratio is also taken pair by pair, which a change of load
# between pairs does not move. The load average is printed before and after: on a busy machine, repeat.
set -euo pipefail
build="${1:-build/release}"
runs="${2:-25}"

bare=("$build/bench/bare_window")
orvo=("$build/app/orvo" --exit-after-first-frame)
report=$(mktemp)
results=$(mktemp)
trap 'rm -f "$report" "$results"' EXIT

# One run: prints "ms-to-first-frame ms-whole-run KiB".
run() {
    local start end output frame
    start=$(date +%s%N)
    output=$(/usr/bin/time -f "%M" -o "$report" "$@" 2>/dev/null) || true
    end=$(date +%s%N)
    frame=$(sed -n 's/^first frame \([0-9]*\)$/\1/p' <<<"$output")
    if [ -z "$frame" ]; then
        echo "$1 showed no first frame" >&2
        exit 1
    fi
    echo "$(( (frame * 1000 - start) / 1000000 )) $(( (end - start) / 1000000 )) $(tail -n 1 "$report")"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Warm the file cache.
line=$(run "${bare[@]}")
line=$(run "${orvo[@]}")

echo "load average before: $(cut -d ' ' -f 1-3 /proc/loadavg)"
for _ in $(seq "$runs"); do
    line=$(run "${bare[@]}")
    echo "bare $line" >>"$results"
    line=$(run "${orvo[@]}")
    echo "orvo $line" >>"$results"
done
echo "load average after:  $(cut -d ' ' -f 1-3 /proc/loadavg)"

column_of() { awk -v who="$1" -v col="$2" '$1 == who { print $col }' "$results" | median; }
pair_ratio() {
    paste -d ' ' <(awk -v col="$1" '$1 == "orvo" { print $col }' "$results") \
        <(awk -v col="$1" '$1 == "bare" { print $col }' "$results") |
        awk '{ printf "%.4f\n", $1 / $2 }' | median
}

for who in bare orvo; do
    printf '%s  median %5s ms to first frame (whole run %5s ms)   peak memory %6s KiB\n' \
        "$who" "$(column_of "$who" 2)" "$(column_of "$who" 3)" "$(column_of "$who" 4)"
done
awk -v a="$(column_of orvo 2)" -v b="$(column_of bare 2)" -v p="$(pair_ratio 2)" \
    -v c="$(column_of orvo 3)" -v d="$(column_of bare 3)" -v q="$(pair_ratio 3)" \
    -v m="$(column_of orvo 4)" -v n="$(column_of bare 4)" -v runs="$runs" 'BEGIN {
    printf "ratio orvo / bare over %d pairs: to first frame %.2f (pair by pair %.2f), whole run %.2f (%.2f), memory %.2f\n",
        runs, a / b, p, c / d, q, m / n }'
