#!/usr/bin/env bash
# Instructions per rendered race frame under callgrind, in each of the six cities:
# the RaceFrame benchmark of bench/RaceFrameBench.cpp (a harness race on the built
# data set, the player's car driven to mid-race, in the far chase, one simulation
# step between frames), counted only
# inside RaceScene::render, one dump per frame; the 3D frame (Track::drawScene) is
# counted in a second run, the HUD (RaceScene::drawHud) in a third; the 2D part
# (blur, HUD or caption, marker, fade, present, recorder) is the difference of the
# means of the first two, and the HUD's share is of the whole render.
#
#   bench/callgrind-race-frame.sh [path/to/korvane_bench]   (default: build/korvane_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/callgrind-common.sh
frames=${KORVANE_CALLGRIND_ITERATIONS:-200}

# stats <tag> <function>: "mean worst" of the per-frame dumps of function
stats() {
    local tag=$1 fn=$2
    KORVANE_BENCH_ITERATIONS=$frames valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no \
        --toggle-collect="$fn" --dump-after="$fn" \
        --callgrind-out-file="$out/$tag.%p" "$bench" --benchmark_filter="^RaceFrame/${tag#*_}(/iterations:[0-9]+)?\$" \
        >"$out/$tag.log" 2>&1
    # The race's start renders too: only the last $frames dumps are the measured frames.
    for f in $(cd "$out" && ls "$tag".*.[0-9]* | sort -t. -k3 -n | tail -n "$frames"); do
        awk '/^(summary|totals):/ { print $2; exit }' "$out/$f"
    done |
        awk '$1 > 0' | awk '{ s += $1; if ($1 > m) m = $1; n++ } END { printf "%d %.0f %.0f\n", n, s / n, m }'
}
# cityLine <city>: the city's printed line (its three runs one after the other).
cityLine() {
    local city=$1 n all worst three three_worst hud hud_worst
    read -r n all worst < <(stats "all_$city" "RaceScene::render(Scene*, Game&)")
    read -r _ three three_worst < <(stats "3d_$city" "Track::drawScene(Scene&, RaceCarList const&, Camera const&, RaceScene&, bool, Game&)")
    read -r _ hud hud_worst < <(stats "hud_$city" "RaceScene::drawHud(Scene&, Game&)")
    printf "city %d  frames %4d  mean Ir/frame %9.0f  worst %9.0f  3D mean %9.0f (worst %9.0f)  2D mean %8.0f  HUD mean %8.0f (worst %8.0f, %4.1f %%)\n" \
        "$city" "$n" "$all" "$worst" "$three" "$three_worst" "$((${all%.*} - ${three%.*}))" \
        "$hud" "$hud_worst" "$(awk -v h="$hud" -v a="$all" 'BEGIN { printf "%.1f", 100 * h / a }')"
}
# The cities run side by side (instruction counts do not depend on the load).
for city in 0 1 2 3 4 5; do cityLine "$city" >"$out/line_$city" & done
wait
cat "$out"/line_{0,1,2,3,4,5}
