#!/usr/bin/env bash
# Instructions per title-menu draw under callgrind: the TitleMenuOverRaceFrame
# benchmark of bench/TitleMenuBench.cpp (the root page over a race frame),
# counted only inside korvaneMeasuredTitleMenu.
#
#   bench/callgrind-title.sh [path/to/korvane_bench]   (default: build/korvane_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/callgrind-common.sh
frames=${KORVANE_CALLGRIND_ITERATIONS:-100}

KORVANE_BENCH_ITERATIONS=$frames valgrind --tool=callgrind --toggle-collect='korvaneMeasured*' \
    --callgrind-out-file="$out/cg" "$bench" --benchmark_filter='^TitleMenuOverRaceFrame(/iterations:[0-9]+)?$' \
    >"$out/log" 2>&1
ir=$(awk '/^(summary|totals):/ { print $2; exit }' "$out/cg")
awk -v ir="$ir" -v n="$frames" 'BEGIN { printf "\n%-24s %14.0f\n", "Ir/frame", ir / n }'
