#!/usr/bin/env bash
# Instructions per frame of the car effects and the snow under callgrind: the
# CarEffects and SnowFlakes benchmarks of bench/CarEffectsBench.cpp, one dump per
# frame, so both the mean and the worst frame are reported.
#
#   bench/callgrind-effects.sh [path/to/korvane_bench]   (default: build/korvane_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/callgrind-common.sh
frames=${KORVANE_CALLGRIND_ITERATIONS:-100}

measure() {
    local label=$1 fn=$2
    KORVANE_BENCH_ITERATIONS=$frames valgrind --tool=callgrind --collect-atstart=no \
        --toggle-collect="korvaneMeasured$fn" --dump-after="korvaneMeasured$fn" \
        --callgrind-out-file="$out/$label.%p" "$bench" --benchmark_filter="^$label(/iterations:[0-9]+)?\$" >"$out/$label.log" 2>&1
    for f in "$out"/$label.*.[0-9]*; do awk '/^(summary|totals):/ { print $2; exit }' "$f"; done |
        awk '$1 > 0' |
        awk -v name="$label" '{ s += $1; if ($1 > m) m = $1; n++ }
            END { printf "%-12s frames %4d  mean Ir/frame %10.0f  worst %10.0f\n", name, n, s / n, m }'
}
measure CarEffects CarEffects
measure SnowFlakes Snow
