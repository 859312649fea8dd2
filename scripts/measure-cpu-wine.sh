#!/usr/bin/env bash
# Processor use of the Windows programs under Wine on a virtual X display without a GPU, at
# the default speed: kolra.exe (the windowed build, Pixel family, its window as it opens) and
# kolra.scr /s (the full-screen build on the whole 1280 x 800 display). For each run: CPU of
# the program's process over 6 s after 2 s of warm-up, and over the same 6 s the Wine
# server's and the X server's.
#
#   scripts/measure-cpu-wine.sh [--runs N] [--windows-build DIR] [kolra.exe|kolra.scr ...]
#
# Needs Xvfb and Wine; uses build/windows (the windows preset) and a Wine prefix of its own
# in build/wine-cpu.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
runs=5
build=build/windows
programs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --windows-build) build="$2"; shift 2 ;;
    kolra.exe | kolra.scr) programs+=("$1"); shift ;;
    *) echo "measure-cpu-wine: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ ${#programs[@]} -eq 0 ] && programs=(kolra.exe kolra.scr)
for program in "${programs[@]}"; do
  [ -f "$build/app/$program" ] || { echo "measure-cpu-wine: $build/app/$program is not built" >&2; exit 1; }
done
seconds=6
warmup=2
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }

exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null)
server=$!
read -r -t 20 number <&3
export DISPLAY=:$number
prefix=$PWD/build/wine-cpu
trap 'WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; kill $server 2>/dev/null || true' EXIT
bash tests/windows/under_wine.sh "$prefix" true
export WINEPREFIX=$prefix WINEDEBUG=-all
wine_server=$(for pid in $(pgrep -x wineserver64 || pgrep wineserver); do
  tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$prefix" && echo "$pid"
done | head -n 1)

for program in "${programs[@]}"; do
  for run in $(seq "$runs"); do
    if [ "$program" = kolra.scr ]; then wine "$build/app/kolra.scr" /s & else wine "$build/app/$program" & fi
    launcher=$!
    sleep "$warmup"
    pid=$(pgrep -f "app.$program" | while read -r p; do
      tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$prefix" && echo "$p"
    done | tail -n 1)
    a=$(cpu_ticks "$pid"); w=$(cpu_ticks "$wine_server"); x=$(cpu_ticks "$server")
    sleep "$seconds"
    b=$(cpu_ticks "$pid"); w2=$(cpu_ticks "$wine_server"); x2=$(cpu_ticks "$server")
    awk -v p="$program" -v r="$run" -v k=$((b - a)) -v w=$((w2 - w)) -v x=$((x2 - x)) \
      -v t="$ticks" -v s="$seconds" 'BEGIN {
        printf "%s run %d: program %.1f %%, wineserver %.1f %%, X server %.1f %% of one core\n",
          p, r, 100 * k / t / s, 100 * w / t / s, 100 * x / t / s }'
    kill "$pid" 2>/dev/null || true
    wait "$launcher" 2>/dev/null || true
  done
done
