#!/usr/bin/env bash
# Instructions per frame of the career run's first race under callgrind: the test
# CareerRun.FirstStartThroughTheMenusToTheFirstRaceAndBackToTheGarage of the test
# program (the real game over the built data, the garage's screens, the first city's
# circuit race driven with the player's keys), counted inside RaceScene::render for
# every race frame and inside Game::updateMenu for every garage frame, one dump each.
# The attract race behind the title renders too: only frames of the career's race
# count (the dumps after the first garage frame).
#
#   bench/callgrind-career.sh [path/to/korvane_tests]   (default: build/korvane_tests)
set -euo pipefail
cd "$(dirname "$0")/.."
tests=${1:-build/korvane_tests}
command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }
[ -x "$tests" ] || { echo "no test program at $tests: build it first" >&2; exit 1; }
filter=CareerRun.FirstStartThroughTheMenusToTheFirstRaceAndBackToTheGarage

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
race="RaceScene::render(Scene*, Game&)"
garage="Game::updateMenu()"
KORVANE_DATA=/nonexistent valgrind --tool=callgrind --collect-atstart=no \
    --toggle-collect="$race" --toggle-collect="$garage" \
    --dump-after="$race" --dump-after="$garage" \
    --callgrind-out-file="$out/career.%p" "$tests" --gtest_filter="$filter" >"$out/log" 2>&1 ||
    { tail -20 "$out/log"; exit 1; }
# Each dump names the function that ended it: "career race" or "garage", in order.
for f in $(cd "$out" && ls career.*.[0-9]* | sort -t. -k3 -n); do
    awk '/^desc: Trigger: Program termination/ { kind = "" }
         /^desc: Trigger:/ { kind = ($0 ~ /updateMenu/) ? "garage" : "race" }
         /^(summary|totals):/ { print kind, $2; exit }' "$out/$f"
done | awk '
    $1 == "garage" { seenGarage = 1 }
    $2 > 0 && $1 == "garage" { gs += $2; gn++; if ($2 > gm) gm = $2 }
    $2 > 0 && $1 == "race" && seenGarage { rs += $2; rn++; if ($2 > rm) rm = $2 }
    END {
        printf "race frames   %6d  mean Ir/frame %9.0f  max %9.0f\n", rn, rs / rn, rm
        printf "garage frames %6d  mean Ir/frame %9.0f  max %9.0f\n", gn, gs / gn, gm
    }'
