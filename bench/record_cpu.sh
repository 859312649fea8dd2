#!/usr/bin/env bash
# What the recording key costs: the windowed build (640 x 480 client) on Enlace under a virtual
# X display without a GPU, its processor use with and without a recording, in turns, RUNS times
# (default 5). Each turn: CPU of the kolra process (all its threads) and of the X server over S
# seconds (default 6), one second after the key. Prints each turn, then the medians and ranges
# of the difference (recording minus not) for kolra and for kolra + X server.
#
#   bench/record_cpu.sh [--kolra PATH] [--runs N] [--seconds S]
#
# Needs Xvfb and xdotool; uses build/release/app/kolra unless told otherwise. The clips go to
# a temporary home folder, removed at the end.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

kolra="build/release/app/kolra"
runs=5
seconds=6
while [ $# -gt 0 ]; do
  case "$1" in
    --kolra) kolra="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    *) echo "record_cpu: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -x "$kolra" ] || { echo "record_cpu: $kolra is not built" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }

scratch=$(mktemp -d)
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
kolra_pid=""
cleanup() {
  [ -n "$kolra_pid" ] && kill "$kolra_pid" 2>/dev/null || true
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$scratch/display")"

HOME="$scratch" XDG_CONFIG_HOME="" "$kolra" >/dev/null 2>"$scratch/kolra.err" &
kolra_pid=$!
sleep 1
# Keys go to the window under the pointer: there is no window manager to give focus.
xdotool mousemove 320 300
xdotool key F6 F2
sleep 2

measure() { # prints kolra's and the X server's CPU share over $seconds, in per cent
  local k0 x0 k1 x1
  k0=$(cpu_ticks "$kolra_pid"); x0=$(cpu_ticks "$server")
  sleep "$seconds"
  k1=$(cpu_ticks "$kolra_pid"); x1=$(cpu_ticks "$server")
  awk -v k=$((k1 - k0)) -v x=$((x1 - x0)) -v hz="$ticks" -v s="$seconds" \
    'BEGIN { printf "%.1f %.1f\n", 100 * k / hz / s, 100 * x / hz / s }'
}

printf '%-4s %-10s %8s %9s\n' turn state kolra "X server"
: >"$scratch/turns"
for run in $(seq "$runs"); do
  read -r plain_k plain_x < <(measure)
  xdotool key ctrl+shift+F5
  sleep 1
  read -r rec_k rec_x < <(measure)
  xdotool key ctrl+shift+F5
  sleep 1
  printf '%-4s %-10s %7s%% %8s%%\n' "$run" plain "$plain_k" "$plain_x" "$run" recording "$rec_k" "$rec_x"
  echo "$plain_k $plain_x $rec_k $rec_x" >>"$scratch/turns"
done
clips=$(find "$scratch/Videos" -name 'kolra-*.mp4' | wc -l)
[ "$clips" -eq "$runs" ] || { echo "record_cpu: $clips clips for $runs recordings" >&2; cat "$scratch/kolra.err" >&2; exit 1; }
awk '
  { k[NR] = $3 - $1; t[NR] = ($3 + $4) - ($1 + $2); p[NR] = $1; r[NR] = $3 }
  function median(a, n,   i, j, s, v) {
    for (i = 1; i <= n; ++i) s[i] = a[i]
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (s[j] < s[i]) { v = s[i]; s[i] = s[j]; s[j] = v }
    lo = s[1]; hi = s[n]
    return n % 2 ? s[(n + 1) / 2] : (s[n / 2] + s[n / 2 + 1]) / 2
  }
  END {
    m = median(p, NR); printf "kolra not recording:     median %.1f%% (%.1f to %.1f)\n", m, lo, hi
    m = median(r, NR); printf "kolra recording:         median %.1f%% (%.1f to %.1f)\n", m, lo, hi
    m = median(k, NR); printf "extra, kolra:            median %.1f%% (%.1f to %.1f)\n", m, lo, hi
    m = median(t, NR); printf "extra, kolra + X server: median %.1f%% (%.1f to %.1f)\n", m, lo, hi
  }' "$scratch/turns"
