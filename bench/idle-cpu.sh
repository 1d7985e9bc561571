#!/usr/bin/env bash
# CPU the real game takes while it shows a picture: the desktop build started over a
# temporary data folder (the built archives linked in, no save), measured from
# /proc for a span after it settled, as a share of one core, with its wake-ups.
#
#   bench/idle-cpu.sh [title|attract] [path/to/korvane] [seconds]
#
# title:   the picture after the logo (the first-start question over the title art).
# attract: the same after answering the question with the right soft key, so that
#          the attract race runs behind the title menu (needs xdotool and a display).
# The window goes to a virtual display (Xvfb) when one can be started, else (or with
# KORVANE_VIDEO=dummy) to SDL's dummy video driver; sound goes to SDL's dummy audio
# driver unless SDL_AUDIODRIVER says otherwise. The title picture should take under 1 %
# of a core.
set -euo pipefail
cd "$(dirname "$0")/.."
scene=${1:-title}
game=${2:-build/korvane}
seconds=${3:-20}
settle=${KORVANE_SETTLE_SECONDS:-5}
[ -x "$game" ] || { echo "no game at $game: build it first" >&2; exit 1; }
data="$(dirname "$game")/data"
[ -f "$data/main.bar" ] || { echo "no data set in $data: build it first" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/data" "$work/run"
chmod 700 "$work/run"
for f in "$data"/*; do
    case "$(basename "$f")" in user.dat|user.bak|*.tmp|*.bad) ;; *) ln -s "$(realpath "$f")" "$work/data/" ;; esac
done

display=none
if [ "${KORVANE_VIDEO:-}" != dummy ] && command -v Xvfb >/dev/null; then
    for n in $(seq 90 120); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
        pids+=($!)
        for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
        if [ -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; fi
        break
    done
fi
if [ "$display" = none ]; then
    if [ "$scene" = attract ]; then
        echo "attract: needs a virtual display (Xvfb) and xdotool to answer the question" >&2
        exit 1
    fi
    export SDL_VIDEODRIVER=dummy
    unset DISPLAY
    driver="SDL dummy video driver"
else
    export DISPLAY=$display
    unset SDL_VIDEODRIVER
    driver="Xvfb $display"
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

KORVANE_DATA="$work/data" XDG_RUNTIME_DIR="$work/run" "$game" >"$work/game.log" 2>&1 &
game_pid=$!
pids+=("$game_pid")
sleep "$settle"
if [ "$scene" = attract ]; then
    command -v xdotool >/dev/null || { echo "attract: needs xdotool" >&2; exit 1; }
    window=$(xdotool search --name "Korvane 3" | head -1)
    xdotool key --window "$window" Next  # the right soft key: no sound, then the race
    sleep "$settle"
fi
kill -0 "$game_pid" 2>/dev/null || { echo "the game ended early:" >&2; cat "$work/game.log" >&2; exit 1; }

# utime + stime of the process (clock ticks) and its threads' context switches.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
switches() {
    cat /proc/"$game_pid"/task/*/status 2>/dev/null |
        awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { n += $2 } END { print n }'
}
hz=$(getconf CLK_TCK)
t0=$(cpu_ticks); s0=$(switches); start=$(date +%s.%N)
sleep "$seconds"
t1=$(cpu_ticks); s1=$(switches); end=$(date +%s.%N)
awk -v t0="$t0" -v t1="$t1" -v s0="$s0" -v s1="$s1" -v a="$start" -v b="$end" -v hz="$hz" \
    -v scene="$scene" -v driver="$driver" -v audio="$SDL_AUDIODRIVER" 'BEGIN {
    span = b - a
    printf "%s over %.1f s (%s, audio %s): %.2f %% of one core, %.0f wake-ups a second\n",
           scene, span, driver, audio, 100 * (t1 - t0) / hz / span, (s1 - s0) / span
}'
