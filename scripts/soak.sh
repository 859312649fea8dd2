#!/usr/bin/env bash
# Soak test (not run by CI): every variant, both builds × three families × seven patterns, for
# STEPS steps (default 10 million) on kolra-render built optimised under AddressSanitizer and
# UndefinedBehaviorSanitizer (the soak preset), JOBS at a time (default half the processors),
# at the lowest priority. A run passes when it ends with status 0 and says nothing on
# standard error; any sanitizer report fails it. Logs go to build/soak/runs/.
#
#   bash scripts/soak.sh              # 42 runs of 10 million steps
#   bash scripts/soak.sh 100000 8     # a quick pass, eight at a time
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

steps=${1:-10000000}
jobs=${2:-$(($(nproc 2>/dev/null || echo 2) / 2 + 1))}

cmake --preset soak >/dev/null
cmake --build --preset soak -j "$jobs" >/dev/null
render=$PWD/build/soak/app/kolra-render
logs=build/soak/runs
mkdir -p "$logs"

variants=()
for build in windowed fullscreen; do
  for family in F6 F5 F4; do  # the longest runs first
    for pattern in 1 2 3 4 5 6 7; do
      variants+=("$build $family $pattern")
    done
  done
done

run_variant() {
  local build=$1 family=$2 pattern=$3
  local name="$build-$family-$pattern"
  local script="0:$family"
  for ((i = 1; i < pattern; ++i)); do script+=",0:F2"; done
  local mode=()
  [ "$build" = fullscreen ] && mode=(--fullscreen)
  local started=$SECONDS
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      nice -n 19 "$render" "${mode[@]}" --steps "$steps" --script "$script" 2>"$logs/$name.err" &&
      [ ! -s "$logs/$name.err" ]; then
    echo "pass $name ($((SECONDS - started)) s)"
  else
    echo "FAIL $name: see $logs/$name.err"
    return 1
  fi
}
export -f run_variant
export steps render logs

printf '%s\n' "${variants[@]}" |
  xargs -P "$jobs" -L 1 bash -c 'run_variant $0 $1 $2' | tee "$logs/summary.txt"
failures=$(grep -c '^FAIL' "$logs/summary.txt" || true)
echo "$(grep -c '^pass' "$logs/summary.txt") of ${#variants[@]} variants passed $steps steps"
[ "$failures" -eq 0 ]
