#!/usr/bin/env bash
# Allocations of the running kolra on a virtual X display, by the library that asked for them:
# the first pattern of each family of the windowed and the full-screen build at the default
# speed, counted by the preloaded counter (bench/alloc_count.cpp) from 3 s to 13 s after the
# start. kolra's own code should have none; the X client libraries' are stated apart.
#
#   cmake --preset release && cmake --build --preset release --target kolra kolra_alloc_count
#   bench/alloc-count.sh [windowed|fullscreen ...]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
kolra=build/release/app/kolra
counter=$PWD/build/release/bench/libkolra_alloc_count.so
[ -x "$kolra" ] && [ -f "$counter" ] || { echo "alloc-count: build kolra and kolra_alloc_count first" >&2; exit 1; }
builds=("$@")
[ ${#builds[@]} -eq 0 ] && builds=(windowed fullscreen)

exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null)
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
number=""
read -r -t 10 number <&3 || true
[ -n "$number" ] || { echo "alloc-count: no Xvfb server came up" >&2; exit 1; }
export DISPLAY=":$number"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

report=$(mktemp)
for build in "${builds[@]}"; do
  for key in F4 F5 F6; do
    name=kolra
    [ "$build" = fullscreen ] && name=kolra-fullscreen
    (export KOLRA_ALLOC_FROM=3 KOLRA_ALLOC_FOR=10 LD_PRELOAD="$counter"
      exec -a "$name" "$kolra") >/dev/null 2>"$report" &
    pid=$!
    sleep 0.7
    xdotool mousemove 320 300 key "$key"
    sleep 13.5
    # The counter reports at exit, which a program ended by a signal never reaches (it dies
    # by the signal, as it should): its window is destroyed instead, which ends it with one
    # line and a normal exit.
    window=$(xdotool search --pid "$pid" 2>/dev/null | head -1 || true)
    if [ -n "$window" ]; then xdotool windowclose "$window"; else kill -TERM "$pid"; fi
    wait "$pid" 2>/dev/null || true
    echo "$build, family key $key:"
    sed -n '/^allocations from/,$p' "$report" | sed -n '2,$p'
  done
done
rm -f "$report"
