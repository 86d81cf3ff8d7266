#!/usr/bin/env bash
# Start-up to first frame, and peak memory: orvo against a bare Qt Quick Material window in the same font.
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]   (needs a display: run under xvfb-run -a when headless)
set -euo pipefail
build="${1:-build/release}"
runs="${2:-15}"

report=$(mktemp)
trap 'rm -f "$report"' EXIT

measure() {
    local name="$1"; shift
    local times=() peak=0
    "$@" >/dev/null 2>&1 || true # warm the file cache
    for _ in $(seq "$runs"); do
        local start end mem
        start=$(date +%s%N)
        /usr/bin/time -f "%M" -o "$report" "$@" >/dev/null 2>&1 || true
        mem=$(tail -n 1 "$report")
        end=$(date +%s%N)
        times+=($(( (end - start) / 1000000 )))
        [ "$mem" -gt "$peak" ] && peak=$mem
    done
    local median
    median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
    printf '%-12s median %5d ms to first frame   peak memory %6d KiB\n' "$name" "$median" "$peak"
    echo "$median" > "/tmp/orvo-bench-$name"
}

measure bare "$build/bench/bare_window"
measure orvo "$build/app/orvo" --exit-after-first-frame
awk -v a="$(cat /tmp/orvo-bench-orvo)" -v b="$(cat /tmp/orvo-bench-bare)" \
    'BEGIN { printf "ratio orvo / bare: %.2f\n", a / b }'
