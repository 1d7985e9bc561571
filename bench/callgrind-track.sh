#!/usr/bin/env bash
# Instructions per frame of the road under callgrind: the TrackSubmit and
# TrackFrame benchmarks of bench/TrackBench.cpp (a camera rounding the fixture
# circuit with every strip, wall, cover and sprite slot filled), one dump per
# frame, so both the mean and the worst frame are reported.
#
#   bench/callgrind-track.sh [path/to/korvane_bench]   (default: build/korvane_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${1:-build/korvane_bench}
frames=${KORVANE_CALLGRIND_ITERATIONS:-160}
command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }
[ -x "$bench" ] || { echo "no benchmark binary at $bench: build it first" >&2; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for name in TrackSubmit TrackFrame; do
    KORVANE_BENCH_ITERATIONS=$frames valgrind --tool=callgrind --collect-atstart=no \
        --toggle-collect="korvaneMeasured$name" --dump-after="korvaneMeasured$name" \
        --callgrind-out-file="$out/$name.%p" "$bench" --benchmark_filter="^$name(/iterations:[0-9]+)?\$" \
        >"$out/$name.log" 2>&1
    # Each dump holds one frame; the first, with the set-up's zero, is skipped.
    for f in "$out"/$name.*.[0-9]*; do awk '/^(summary|totals):/ { print $2; exit }' "$f"; done |
        awk '$1 > 0' |
        awk -v name="$name" '{ s += $1; if ($1 > m) m = $1; n++ }
            END { printf "%-12s frames %4d  mean Ir/frame %10.0f  worst %10.0f\n", name, n, s / n, m }'
done
