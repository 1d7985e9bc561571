#!/usr/bin/env bash
# Instructions per simulation step of the traffic under callgrind: Track::placeTraffic
# with all twenty entries placing cars on the first city's built track
# (TrafficPlaceBuilt) and on a ring of 4,000 segments (TrafficPlaceLongRing), counted
# inside korvaneMeasuredPlaceTraffic (bench/TrafficBench.cpp); and one step's contacts
# of a full field there (ContactsFullField, inside korvaneMeasuredContacts,
# bench/ContactsBench.cpp).
#
#   bench/callgrind-traffic.sh [path/to/korvane_bench]   (default: build/korvane_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/callgrind-common.sh
calls=${KORVANE_CALLGRIND_ITERATIONS:-2000}

for run in TrafficPlaceBuilt:korvaneMeasuredPlaceTraffic TrafficPlaceLongRing:korvaneMeasuredPlaceTraffic \
    ContactsFullField:korvaneMeasuredContacts; do
    name=${run%%:*}
    measured=${run##*:}
    KORVANE_BENCH_ITERATIONS=$calls valgrind --tool=callgrind --collect-atstart=no \
        --toggle-collect="$measured" --callgrind-out-file="$out/$name" "$bench" \
        --benchmark_filter="^$name(/iterations:[0-9]+)?\$" >"$out/$name.log" 2>&1
    ir=$(awk '/^(summary|totals):/ { print $2; exit }' "$out/$name")
    awk -v ir="$ir" -v n="$calls" -v name="$name" \
        'BEGIN { printf "%-22s calls %6d  Ir/call %8.1f\n", name, n, ir / n }'
done
