#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each for SECONDS (default 60), two at a time, starting from the seed corpora in
# fuzz/corpus. Inputs found along the way go to build/fuzz/runs/TARGET/corpus, never into the
# repository; a crash or a failed check ends the script with the input kept beside them.
#
#   bash scripts/fuzz.sh            # what CI runs
#   bash scripts/fuzz.sh 3600       # an hour each
#   FUZZ_TARGETS="windowed" FUZZ_JOBS=4 bash scripts/fuzz.sh 600
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=${1:-60}
jobs=${FUZZ_JOBS:-2}
targets=${FUZZ_TARGETS:-$(ls fuzz/corpus)}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)"

runs=build/fuzz/runs
run_one() {
  local target=$1
  local dir=$runs/$target
  mkdir -p "$dir/corpus"
  if build/fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$dir/" "$dir/corpus" "fuzz/corpus/$target" \
      >"$dir/log" 2>&1; then
    echo "fuzz_$target: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$dir/log" |
      grep -o '[0-9]*$') runs, nothing found"
  else
    echo "fuzz_$target: FAILED, input and log in $dir" >&2
    tail -n 40 "$dir/log" >&2
    return 1
  fi
}

failed=0
running=0
for target in $targets; do
  run_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
