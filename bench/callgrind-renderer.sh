#!/usr/bin/env bash
# Instruction counts of the renderer under callgrind: instructions per pixel for
# each span filler and texture width, and per triangle for small, medium and
# screen-sized triangles. Counts only inside the korvaneMeasured* functions of
# bench/RendererBench.cpp, each benchmark run with a fixed iteration count.
#
#   bench/callgrind-renderer.sh [path/to/korvane_bench]   (default: build/korvane_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/callgrind-common.sh
iterations=${KORVANE_CALLGRIND_ITERATIONS:-20}

rows=320

count() {  # benchmark name -> instructions counted inside the measured functions
    KORVANE_BENCH_ITERATIONS=$iterations valgrind --tool=callgrind --toggle-collect='korvaneMeasured*' \
        --callgrind-out-file="$out/cg" "$bench" --benchmark_filter="^$1(/iterations:[0-9]+)?\$" >/dev/null 2>&1
    awk '/^(summary|totals):/ { print $2; exit }' "$out/cg"
}

printf "%-32s %12s\n" "span (isa/kind/width/length)" "Ir/pixel"
for name in $("$bench" --benchmark_list_tests | grep '^Span/'); do
    length=${name##*/}
    ir=$(count "$name")
    awk -v ir="$ir" -v n="$iterations" -v px=$((rows * length)) -v name="$name" \
        'BEGIN { printf "%-32s %12.2f\n", name, ir / (n * px) }'
done
echo
printf '%-32s %12s\n' "triangle" "Ir/triangle"
for name in $("$bench" --benchmark_list_tests | grep '^Triangle/'); do
    ir=$(count "$name")
    awk -v ir="$ir" -v n="$iterations" -v name="$name" \
        'BEGIN { printf "%-32s %12.0f\n", name, ir / n }'
done
