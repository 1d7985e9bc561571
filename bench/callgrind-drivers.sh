#!/usr/bin/env bash
# Instructions per call under callgrind of the computer drivers on the first built
# city with a full field and traffic: one decision (DriverDecision), the pull
# toward the player's pace (MatchPlayerSpeed) and one pursuer step for a patrol car
# and for the helicopter (PursuitGround, PursuitHelicopter) of
# bench/DriverBench.cpp, counted only inside the korvaneMeasured* functions; then one
# whole race step (DriversRaceStep of bench/RaceStepBench.cpp: 8 racers, 3 active
# pursuers, traffic and contacts), counted inside RaceScene::step, one dump per step.
#
#   bench/callgrind-drivers.sh [path/to/korvane_bench]   (default: build/korvane_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/callgrind-common.sh
calls=${KORVANE_CALLGRIND_ITERATIONS:-4000}

for run in DriverDecision:Decision MatchPlayerSpeed:Match PursuitGround:Pursuit \
    PursuitHelicopter:Pursuit; do
    name=${run%%:*}
    measured=korvaneMeasured${run##*:}
    KORVANE_BENCH_ITERATIONS=$calls valgrind --tool=callgrind --collect-atstart=no \
        --toggle-collect="$measured" --callgrind-out-file="$out/$name" "$bench" \
        --benchmark_filter="^$name(/iterations:[0-9]+)?\$" >"$out/$name.log" 2>&1
    ir=$(awk '/^(summary|totals):/ { print $2; exit }' "$out/$name")
    awk -v ir="$ir" -v n="$calls" -v name="$name" \
        'BEGIN { printf "%-18s calls %6d  Ir/call %8.1f\n", name, n, ir / n }'
done

# The whole step: the race's start steps too, so only the last $steps dumps count.
steps=${KORVANE_CALLGRIND_STEPS:-300}
fn="RaceScene::step(Game&)"
KORVANE_BENCH_ITERATIONS=$steps valgrind --tool=callgrind --collect-atstart=no \
    --toggle-collect="$fn" --dump-after="$fn" --callgrind-out-file="$out/step.%p" "$bench" \
    --benchmark_filter="^DriversRaceStep(/iterations:[0-9]+)?\$" >"$out/step.log" 2>&1
for f in $(cd "$out" && ls step.*.[0-9]* | sort -t. -k3 -n | tail -n "$steps"); do
    awk '/^(summary|totals):/ { print $2; exit }' "$out/$f"
done | awk '$1 > 0 { s += $1; if ($1 > m) m = $1; n++ }
    END { printf "%-18s steps %6d  Ir/step %8.0f  worst %8.0f\n", "DriversRaceStep", n, s / n, m }'
