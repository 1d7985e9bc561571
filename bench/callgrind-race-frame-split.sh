#!/usr/bin/env bash
# Where one city's race frame goes, by drawable: the RaceFrame/<city> benchmark of
# bench/RaceFrameBench.cpp under callgrind, counted only inside RaceScene::render,
# one dump per frame; over the measured frames, the mean instructions a frame of
# each call made by the 3D frame (Track::drawScene: the cars' meshes, the objects,
# the road pass, the sky...), by the flush (faces and sprites), by Face::draw (mesh
# faces culled by winding, strips and walls drawn without culling, clipped faces)
# and by the objects' pass, with the calls a frame; then the top functions by self
# cost.
#
#   bench/callgrind-race-frame-split.sh CITY [path/to/korvane_bench]   (default: build/korvane_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
city=${1:?usage: bench/callgrind-race-frame-split.sh CITY [path/to/korvane_bench]}
shift
source bench/callgrind-common.sh
frames=${KORVANE_CALLGRIND_ITERATIONS:-60}

KORVANE_BENCH_ITERATIONS=$frames valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no \
    --toggle-collect="RaceScene::render(Scene*, Game&)" --dump-after="RaceScene::render(Scene*, Game&)" \
    --callgrind-out-file="$out/cg.%p" "$bench" --benchmark_filter="^RaceFrame/$city(/iterations:[0-9]+)?\$" \
    >"$out/log" 2>&1
# The race's start renders too: only the last $frames dumps are the measured frames.
dumps=$(cd "$out" && ls cg.*.[0-9]* | sort -t. -k3 -n | tail -n "$frames")

# Per dump: "self <fn> <cost>" and "call <caller> <callee> <calls> <inclusive cost>"
# lines; function names are compressed to "(id)" after their first use in a file.
for d in $dumps; do
    awk '
        function name(s,   id) {
            if (match(s, /^\([0-9]+\)/)) {
                id = substr(s, 1, RLENGTH); s = substr(s, RLENGTH + 2)
                if (s != "") names[id] = s
                return names[id]
            }
            return s
        }
        /^fn=/ { fn = name(substr($0, 4)); pending = 0; next }
        /^cfn=/ { cfn = name(substr($0, 5)); next }
        /^calls=/ { split(substr($0, 7), c, " "); calls = c[1]; pending = 1; next }
        /^[0-9+*-]/ {
            if (pending) { print "call\t" fn "\t" cfn "\t" calls "\t" $2; pending = 0 }
            else if (fn != "") print "self\t" fn "\t" $2
        }
    ' "$out/$d"
done >"$out/lines"

awk -F'\t' -v n="$frames" '
    # The name without its argument list (the last bracket group) and clone suffix.
    function short(s,   i, depth) {
        sub(/ \[clone [^]]*\]$/, "", s)
        sub(/ const$/, "", s)
        if (substr(s, length(s)) != ")") return s
        depth = 0
        for (i = length(s); i > 0; --i) {
            if (substr(s, i, 1) == ")") ++depth
            else if (substr(s, i, 1) == "(" && --depth == 0) break
        }
        return i > 1 ? substr(s, 1, i - 1) : s
    }
    $1 == "call" && (short($2) ~ /^(Track::drawScene|Scene::flush|Face::draw|Track::drawObjects)$/) {
        k = short($2) " -> " short($3); cost[k] += $5; calls[k] += $4; caller[k] = short($2)
    }
    $1 == "self" { self[short($2)] += $3; total += $3 }
    END {
        printf "city frames %d  mean Ir/frame %.0f\n", n, total / n
        for (k in cost) printf "%12.0f %8.1f  %s\n", cost[k] / n, calls[k] / n, k | "sort -k3,3 -k1,1nr"
        close("sort -k3,3 -k1,1nr")
        print ""
        for (f in self) printf "%12.0f  %s\n", self[f] / n, f | "sort -nr | head -n 25"
    }
' "$out/lines"
