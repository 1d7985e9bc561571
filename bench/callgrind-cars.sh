#!/usr/bin/env bash
# Instructions per car step of the driving model (Car::update) and of the motion
# step (Car::stepMotion) apart, under callgrind: the CarStep benchmark of
# bench/CarStepBench.cpp, eight cars under the scripted driver on the first city,
# for a lap's worth of steps (KORVANE_CALLGRIND_ITERATIONS, default 1450 steps: the
# eight cars lap city 0 in 1,200 to 1,550).
#
#   bench/callgrind-cars.sh [path/to/korvane_bench]   (default: build/korvane_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/callgrind-common.sh
steps=${KORVANE_CALLGRIND_ITERATIONS:-1450}

total=0
for fn in CarUpdate CarMotion; do
    KORVANE_BENCH_ITERATIONS=$steps valgrind --tool=callgrind --collect-atstart=no \
        --toggle-collect="korvaneMeasured$fn" --callgrind-out-file="$out/$fn.out" \
        "$bench" --benchmark_filter='^BM_CarStep(/iterations:[0-9]+)?$' >"$out/$fn.log" 2>&1
    ir=$(awk '/^(summary|totals):/ { print $2; exit }' "$out/$fn.out")
    calls=$((steps * 8))
    printf "%-10s car steps %6d  Ir/car step %8.0f\n" "$fn" "$calls" "$(echo "$ir / $calls" | bc -l)"
    total=$(echo "$total + $ir / $calls" | bc -l)
done
printf "%-10s                    Ir/car step %8.0f\n" "both" "$total"
