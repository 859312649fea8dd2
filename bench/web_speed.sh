#!/usr/bin/env bash
# Unthrottled steps per second of kolra-render, native against the WebAssembly build under
# Node, for the Rect and Oval families of both builds at 640 x 480. kolra-render never waits,
# so a run is the steps' own cost plus a start-up (Node's, and compiling the wasm, some
# 0.2 s), which a run of 0 steps measures and which is taken off. Each time is the best of
# RUNS runs (default 3), which the load of a shared machine disturbs least.
#   bash bench/web_speed.sh [NATIVE] [WASM_SCRIPT]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
native=${1:-build/release/app/kolra-render}
wasm=${2:-build/web/app/kolra-render.js}
runs=${RUNS:-3}

best_nanoseconds() {
  local best=""
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null || return 1
    end=$(date +%s%N)
    local took=$((end - start))
    if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
  done
  echo "$best"
}

printf '%-22s %8s %14s %14s %7s\n' case steps native/s wasm/s ratio
for row in "windowed Rect|--script 0:F5|300000" "windowed Oval|--script 0:F6|150000" \
           "full-screen Rect|--fullscreen --script 0:F5|300000" \
           "full-screen Oval|--fullscreen --script 0:F6|150000"; do
  IFS='|' read -r name options steps <<<"$row"
  # shellcheck disable=SC2086 # the options are words
  a=$(($(best_nanoseconds "$native" $options --steps "$steps") -
       $(best_nanoseconds "$native" $options --steps 0)))
  # shellcheck disable=SC2086
  b=$(($(best_nanoseconds node "$wasm" $options --steps "$steps") -
       $(best_nanoseconds node "$wasm" $options --steps 0)))
  awk -v n="$name" -v s="$steps" -v a="$a" -v b="$b" 'BEGIN {
    printf "%-22s %8d %14.0f %14.0f %7.2f\n", n, s, s / (a / 1e9), s / (b / 1e9), a / b }'
done
