#!/usr/bin/env bash
# Instructions of the garage front end under callgrind (bench/GarageBench.cpp):
# a garage frame at presets 0 and 8 with the heaviest built car, split into the
# room pass, the band copy, the car pass, the keyed blend and the screens drawn
# over it (inclusive costs inside korvaneMeasuredGarageFrame); the globe's draw
# per disc pixel; the building of its two maps; the race select's track map pass.
#
#   bench/callgrind-garage.sh [path/to/korvane_bench]   (default: build/korvane_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/callgrind-common.sh
frames=${KORVANE_CALLGRIND_ITERATIONS:-20}

# run <tag> <filter> <measured function>: the callgrind file of the run
run() {
    KORVANE_BENCH_ITERATIONS=$frames valgrind --tool=callgrind --collect-atstart=no \
        --toggle-collect="$3" --callgrind-out-file="$out/$1" "$bench" --benchmark_filter="$2" \
        >"$out/$1.log" 2>&1
}
total() { awk '/^(summary|totals):/ { print $2; exit }' "$out/$1"; }
# inclusive <tag> <function pattern>: the function's inclusive Ir in the run
inclusive() {
    { callgrind_annotate --inclusive=yes --threshold=100 "$out/$1" 2>/dev/null || true; } |
        awk -v pat="$2" 'index($0, pat) && !found { gsub(",", "", $1); print $1; found = 1 }'
}
pixels=$((240 * 320))
for preset in 0 8; do
    run "frame_$preset" "^GarageFrame/$preset(/iterations:[0-9]+)?\$" korvaneMeasuredGarageFrame
    all=$(total "frame_$preset")
    printf "preset %d: frame %9.0f Ir\n" "$preset" "$(echo "$all / $frames" | bc -l)"
    for part in renderRoomPass copyRoomBand renderCarPass blendCarBand "FrontEndMenu::draw"; do
        ir=$(inclusive "frame_$preset" "$part")
        per=$(echo "${ir:-0} / $frames" | bc -l)
        printf "  %-20s %9.0f Ir  %6.2f Ir/screen pixel\n" "$part" "$per" "$(echo "$per / $pixels" | bc -l)"
    done
done
run globe '^GlobeDraw(/iterations:[0-9]+)?$' korvaneMeasuredGlobe
disc=$(awk '/GlobeDraw/ { for (i = 1; i <= NF; i++) if ($i ~ /^disc$/) { print $(i + 1); exit } }' "$out/globe.log" | sed 's/pixels=//; s/k$/*1000/' | bc -l)
disc=${disc:-11277}
g=$(echo "$(total globe) / $frames" | bc -l)
printf "globe draw: %9.0f Ir, %6.2f Ir per disc pixel (%d pixels)\n" "$g" "$(echo "$g / $disc" | bc -l)" "${disc%.*}"
run maps '^GlobeMaps(/iterations:[0-9]+)?$' korvaneMeasuredGlobeMaps
printf "globe maps built: %9.0f Ir\n" "$(echo "$(total maps) / $frames" | bc -l)"
for city in 0 1 2 3 4 5; do
    run "map_$city" "^TrackMapPass/$city(/iterations:[0-9]+)?\$" korvaneMeasuredTrackMap
    printf "track map pass, city %d: %9.0f Ir\n" "$city" "$(echo "$(total map_$city) / $frames" | bc -l)"
done
