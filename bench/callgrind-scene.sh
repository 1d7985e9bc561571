#!/usr/bin/env bash
# Instructions per 3D frame under callgrind: the SceneFrame benchmark of
# bench/SceneBench.cpp (a camera moving down a field of textured cubes and
# sprites) run for one whole camera loop, counted only inside
# korvaneMeasuredSceneFrame.
#
#   bench/callgrind-scene.sh [path/to/korvane_bench]   (default: build/korvane_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/callgrind-common.sh
frames=${KORVANE_CALLGRIND_ITERATIONS:-150}

KORVANE_BENCH_ITERATIONS=$frames valgrind --tool=callgrind --toggle-collect='korvaneMeasured*' \
    --callgrind-out-file="$out/cg" "$bench" --benchmark_filter='^SceneFrame(/iterations:[0-9]+)?$' \
    >"$out/log" 2>&1
ir=$(awk '/^(summary|totals):/ { print $2; exit }' "$out/cg")
grep -o 'faces=[^ ]*\|sprites=[^ ]*' "$out/log" | tr '\n' ' '
awk -v ir="$ir" -v n="$frames" 'BEGIN { printf "\n%-24s %14.0f\n", "Ir/frame", ir / n }'
