#!/usr/bin/env bash
# Instructions per drawing call and per pixel, counted by callgrind, for the benchmarks of a
# Release build whose names match a pattern. Only the kolraMeasured* loops are counted, each
# run for a fixed number of iterations and reported on its own, so start-up and set-up cost
# nothing here. All matching benchmarks run in one process.
#
#   bench/callgrind.sh raster_bench 'figures/oval'        # figures of raster_bench
#   bench/callgrind.sh path_bench 'windowed/pixel/1/640x480(/it|$)'   # one variant, three ways
#
# With a fixed iteration count the library adds /iterations:N to every name, so a pattern
# that must end at the end of a name ends in (/it|$) rather than $.
#
# Prints one row per benchmark: instructions per call, pixels per call, instructions per
# pixel. For path_bench a call is one step of the program, and two more columns give the
# drawing calls of a step and the instructions per drawing call: for the Pixel family, per
# pixel plotted, on the surface or not; the last two give the visible pixels of a step counted
# by a rule of their own (bench/visible_pixels.h) and the instructions per such pixel.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

usage="usage: bench/callgrind.sh PROGRAM PATTERN [ITERATIONS]"
program=${1:?$usage}
pattern=${2:?$usage}
iterations=${3:-1}
binary=build/release/bench/$program
[ -x "$binary" ] || { echo "callgrind.sh: build $binary first (cmake --preset release)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

KOLRA_BENCH_ITERATIONS=$iterations valgrind --tool=callgrind --toggle-collect='*kolraMeasured*' \
  --callgrind-out-file="$work/out" --log-file="$work/log" \
  "$binary" --benchmark_filter="$pattern" --benchmark_format=json >"$work/json" </dev/null

# Each measured loop ends in a profile part named after its benchmark: "name count".
for part in "$work"/out.*; do
  name=$(sed -n 's/^desc: Trigger: Client Request: //p' "$part")
  [ -n "$name" ] && echo "$name $(sed -n 's/^summary: *//p' "$part")"
done >"$work/counts"

# The benchmarks' counters, in order: "name calls pixels/call draws/call seen/call" ("-" where
# the benchmark has none of the last two).
awk '/"run_name"/ { gsub(/[",]/, "", $2); sub(/\/iterations:[0-9]+$/, "", $2); name = $2; draws = "-"; seen = "-" }
     /"calls":/ { gsub(/,/, "", $2); calls = $2 }
     /"draws\/call":/ { gsub(/,/, "", $2); draws = $2 }
     /"seen\/call":/ { gsub(/,/, "", $2); seen = $2 }
     /"pixels\/call":/ { gsub(/,/, "", $2); pixels = $2 }
     /^    }/ && name != "" { print name, calls, pixels, draws, seen; name = "" }' "$work/json" >"$work/counters"

if awk '$4 != "-" { found = 1 } END { exit !found }' "$work/counters"; then
  printf '| %s | %s | %s | %s | %s | %s | %s | %s |\n|---|---:|---:|---:|---:|---:|---:|---:|\n' \
    benchmark 'Ir/call' 'px/call' 'Ir/px' 'draws/call' 'Ir/draw' 'seen/call' 'Ir/seen'
else
  printf '| %s | %s | %s | %s |\n|---|---:|---:|---:|\n' benchmark 'Ir/call' 'px/call' 'Ir/px'
fi
awk -v iterations="$iterations" '
  NR == FNR { count[$1] = $2; next }
  ($1 in count) {
    per = count[$1] / (iterations * $2)
    ratio = "-"
    if ($3 > 0) ratio = sprintf("%.1f", per / $3)
    if ($4 == "-") {
      printf "| %s | %.0f | %.1f | %s |\n", $1, per, $3, ratio
    } else {
      perDraw = "-"
      if ($4 > 0) perDraw = sprintf("%.1f", per / $4)
      seen = "-"; perSeen = "-"
      if ($5 != "-") seen = sprintf("%.1f", $5)
      if ($5 != "-" && $5 > 0) perSeen = sprintf("%.1f", per / $5)
      printf "| %s | %.0f | %.1f | %s | %.1f | %s | %s | %s |\n", $1, per, $3, ratio, $4, perDraw, seen, perSeen
    }
  }' "$work/counts" "$work/counters"
