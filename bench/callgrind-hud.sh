#!/usr/bin/env bash
# Instructions per HUD frame under callgrind: the HudFrameMidRace benchmark of
# bench/HudBench.cpp (a mid-race HUD drawn into a 240 x 320 frame) counted inside
# korvaneMeasuredHudFrame, and HudCaption (the letterbox caption with its text and
# the nitro bar) inside korvaneMeasuredCaption.
#
#   bench/callgrind-hud.sh [path/to/korvane_bench]   (default: build/korvane_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/callgrind-common.sh
n=${KORVANE_CALLGRIND_ITERATIONS:-100}

for case in HudFrameMidRace:korvaneMeasuredHudFrame HudCaption:korvaneMeasuredCaption; do
    name=${case%%:*}
    fn=${case#*:}
    KORVANE_BENCH_ITERATIONS=$n valgrind --tool=callgrind --toggle-collect="$fn" \
        --callgrind-out-file="$out/$name" "$bench" --benchmark_filter="^$name(/iterations:[0-9]+)?\$" \
        >"$out/$name.log" 2>&1
    ir=$(awk '/^(summary|totals):/ { print $2; exit }' "$out/$name")
    awk -v name="$name" -v ir="$ir" -v n="$n" 'BEGIN { printf "%-24s %14.0f Ir each\n", name, ir / n }'
done
