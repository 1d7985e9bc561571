#!/usr/bin/env bash
# Instructions per menu tick under callgrind: the RootFrameTick benchmark of
# bench/MenuBench.cpp (keys, update, draw and copy of a titled list of eight items)
# counted inside korvaneMeasuredRootFrameTick, and PopupFrameDraw (a pop-up of seven
# choices over a snapshot) inside korvaneMeasuredPopupFrameDraw.
#
#   bench/callgrind-menus.sh [path/to/korvane_bench]   (default: build/korvane_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/callgrind-common.sh
n=${KORVANE_CALLGRIND_ITERATIONS:-100}

for case in RootFrameTick:korvaneMeasuredRootFrameTick PopupFrameDraw:korvaneMeasuredPopupFrameDraw; do
    name=${case%%:*}
    fn=${case#*:}
    KORVANE_BENCH_ITERATIONS=$n valgrind --tool=callgrind --toggle-collect="$fn" \
        --callgrind-out-file="$out/$name" "$bench" --benchmark_filter="^$name(/iterations:[0-9]+)?\$" \
        >"$out/$name.log" 2>&1
    ir=$(awk '/^(summary|totals):/ { print $2; exit }' "$out/$name")
    awk -v name="$name" -v ir="$ir" -v n="$n" 'BEGIN { printf "%-24s %14.0f Ir each\n", name, ir / n }'
done
