#!/usr/bin/env bash
# Instructions per call of Track::drawObjects on the busiest object window of each
# built city track (bench/TrackObjectsBench.cpp), one dump per call; the mean and
# the worst call per city.
#
#   bench/callgrind-objects.sh [path/to/korvane_bench]   (default: build/korvane_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/callgrind-common.sh
calls=${KORVANE_CALLGRIND_ITERATIONS:-20}

for city in 0 1 2 3 4 5; do
    KORVANE_BENCH_ITERATIONS=$calls valgrind --tool=callgrind --collect-atstart=no \
        --toggle-collect=korvaneMeasuredTrackObjects --dump-after=korvaneMeasuredTrackObjects \
        --callgrind-out-file="$out/c$city.%p" "$bench" \
        --benchmark_filter="^TrackObjects/$city(/iterations:[0-9]+)?\$" >"$out/c$city.log" 2>&1
    for f in "$out"/c$city.*.[0-9]*; do awk '/^(summary|totals):/ { print $2; exit }' "$f"; done |
        awk '$1 > 0' |
        awk -v c="$city" '{ s += $1; if ($1 > m) m = $1; n++ }
            END { printf "city %d  calls %3d  mean Ir/call %8.0f  worst %8.0f\n", c, n, s / n, m }'
done
