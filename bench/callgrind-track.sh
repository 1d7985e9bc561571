#!/usr/bin/env bash
# Instructions per frame of the road under callgrind: the TrackSubmit and
# TrackFrame benchmarks of bench/TrackBench.cpp (a camera rounding the fixture
# circuit with every strip, wall, cover and sprite slot filled), then CitySubmit
# and CityFrame of bench/CityTrackBench.cpp on each built city track both ways
# (track k = 2 x city + 1 when reversed), one dump per frame, so both the mean and
# the worst frame are reported. KORVANE_CALLGRIND_CITIES=0 leaves the cities out.
#
#   bench/callgrind-track.sh [path/to/korvane_bench]   (default: build/korvane_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/callgrind-common.sh
frames=${KORVANE_CALLGRIND_ITERATIONS:-160}

# measure <label> <function> <benchmark filter>
measure() {
    local label=$1 fn=$2 filter=$3 tag
    tag=$(echo "$label" | tr '/ ' '__')
    KORVANE_BENCH_ITERATIONS=$frames valgrind --tool=callgrind --collect-atstart=no \
        --toggle-collect="korvaneMeasured$fn" --dump-after="korvaneMeasured$fn" \
        --callgrind-out-file="$out/$tag.%p" "$bench" --benchmark_filter="$filter" \
        >"$out/$tag.log" 2>&1
    # Each dump holds one frame; the first, with the set-up's zero, is skipped.
    for f in "$out"/$tag.*.[0-9]*; do awk '/^(summary|totals):/ { print $2; exit }' "$f"; done |
        awk '$1 > 0' |
        awk -v name="$label" '{ s += $1; if ($1 > m) m = $1; n++ }
            END { printf "%-16s frames %4d  mean Ir/frame %10.0f  worst %10.0f\n", name, n, s / n, m }'
}
for name in TrackSubmit TrackFrame; do
    measure "$name" "$name" "^$name(/iterations:[0-9]+)?\$"
done
if [ "${KORVANE_CALLGRIND_CITIES:-1}" != 0 ]; then
    for k in $(seq 0 11); do
        for name in CitySubmit CityFrame; do
            measure "$name/$k" "$name" "^$name/$k(/iterations:[0-9]+)?\$"
        done
    done
fi
