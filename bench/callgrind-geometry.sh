#!/usr/bin/env bash
# Instructions per call under callgrind of the border pass (an object rounding
# the fixture circuit on a racing line, and weaving from wall to wall) and of the
# swept box test (a ring of box pairs): the BorderPassRoad, BorderPassWeave and
# BoxTest benchmarks of bench/TrackGeometryBench.cpp, counted only inside
# korvaneMeasuredBorderPass and korvaneMeasuredBoxTest.
#
#   bench/callgrind-geometry.sh [path/to/korvane_bench]   (default: build/korvane_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/callgrind-common.sh
calls=${KORVANE_CALLGRIND_ITERATIONS:-2560}

for run in BorderPassRoad:BorderPass BorderPassWeave:BorderPass BoxTest:BoxTest; do
    name=${run%%:*}
    measured=korvaneMeasured${run##*:}
    KORVANE_BENCH_ITERATIONS=$calls valgrind --tool=callgrind --collect-atstart=no \
        --toggle-collect="$measured" --callgrind-out-file="$out/$name" "$bench" \
        --benchmark_filter="^$name(/iterations:[0-9]+)?\$" >"$out/$name.log" 2>&1
    ir=$(awk '/^(summary|totals):/ { print $2; exit }' "$out/$name")
    awk -v ir="$ir" -v n="$calls" -v name="$name" \
        'BEGIN { printf "%-16s calls %6d  Ir/call %8.1f\n", name, n, ir / n }'
done
