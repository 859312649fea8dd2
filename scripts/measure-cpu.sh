#!/usr/bin/env bash
# Processor use of a paced kolra and of the X server that shows it, under a virtual X display
# without a GPU, at the default speed: the windowed build (640 x 480 client), the full-screen
# build (the whole 1280 x 800 display) and the screensaver build (drawing on the display's root
# window, as on a daemon's window of that size). Each case runs several times, each run a new
# kolra: CPU of the kolra process (user + system time of all its threads) and of the X server
# over the same interval after a warm-up, as % of one core. For each case it prints the
# minimum, median and maximum of the runs for kolra, for the X server and for the two
# together, kolra's thread count, and the load average before the case's first run.
#
#   scripts/measure-cpu.sh [--help] [--kolra PATH] [--runs N] [--seconds S] [--warmup S]
#                          [--patterns first|all|N,N...] [--families pixel,rect,oval]
#                          [--cpu LIST] [windowed|fullscreen|screensaver ...]
#
# --patterns picks the patterns of each family (1 to 7; default first); the screensaver build
# takes no keys, so it always shows the first pattern of each family. --families picks the
# families (default all three). --cpu pins kolra and the
# server to those processors (taskset), which makes the figures steadier on a busy machine.
# Defaults: 5 runs of 10 s after 3 s. Needs Xvfb, xdotool and xwininfo (Debian packages xvfb,
# xdotool, x11-utils); uses build/release/app/kolra unless told otherwise. Settings of
# SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION in the environment are passed on, so the
# same script measures the user's own choices too.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
self="scripts/$(basename "${BASH_SOURCE[0]}")"

kolra="build/release/app/kolra"
runs=5
seconds=10
warmup=3
patterns="1"
families="0 1 2"
cpus=""
builds=()
while [ $# -gt 0 ]; do
  case "$1" in
    --kolra) kolra="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --warmup) warmup="$2"; shift 2 ;;
    --patterns)
      case "$2" in
        first) patterns="1" ;;
        all) patterns="1 2 3 4 5 6 7" ;;
        *) patterns="${2//,/ }" ;;
      esac
      shift 2 ;;
    --families)
      families=""
      for name in ${2//,/ }; do
        case "$name" in
          pixel) families+=" 0" ;;
          rect) families+=" 1" ;;
          oval) families+=" 2" ;;
          *) echo "measure-cpu: no family $name (pixel, rect or oval)" >&2; exit 2 ;;
        esac
      done
      shift 2 ;;
    --cpu) cpus="$2"; shift 2 ;;
    windowed | fullscreen | screensaver) builds+=("$1"); shift ;;
    -h | --help) sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$self"; exit 0 ;;
    *) echo "measure-cpu: unknown argument $1" >&2; exit 2 ;;
  esac
done
for number in $patterns; do
  [[ "$number" =~ ^[1-7]$ ]] || { echo "measure-cpu: no pattern $number (1 to 7)" >&2; exit 2; }
done
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "measure-cpu: --runs $runs is not a count" >&2; exit 2; }
[ ${#builds[@]} -eq 0 ] && builds=(windowed fullscreen screensaver)
for tool in Xvfb:xvfb xdotool:xdotool xwininfo:x11-utils; do
  command -v "${tool%%:*}" >/dev/null ||
    { echo "measure-cpu: ${tool%%:*} is missing (Debian package ${tool#*:})" >&2; exit 1; }
done
[ -x "$kolra" ] || { echo "measure-cpu: $kolra is not built" >&2; exit 1; }
pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")

ticks=$(getconf CLK_TCK)
cpu_ticks() { # user + system time of a process, in clock ticks
  awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}
names=(Diamonds Crystals Weaver Stria Symmetric Synchro Mantra
  Dolmen Dueling Edge Kilter Press Doors Dimensions
  Orbits Enlace Digenesis Efflorescence "Star Burst" Spatial Sonance)

# A server of its own on a free display, which it names itself.
exec 3< <(exec "${pin[@]}" Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null)
server=$!
kolra_pid=""
cleanup() {
  [ -n "$kolra_pid" ] && kill "$kolra_pid" 2>/dev/null || true
  kill "$server" 2>/dev/null || true
}
trap cleanup EXIT
number=""
read -r -t 10 number <&3 || true
[ -n "$number" ] || { echo "measure-cpu: no Xvfb server came up" >&2; exit 1; }
export DISPLAY=":$number"
for _ in $(seq 50); do
  xdotool getmouselocation >/dev/null 2>&1 && break
  sleep 0.1
done
root=$(xwininfo -root | awk '/Window id:/ { print $4 }')

# min median max of the numbers on standard input
spread() { sort -g | awk '{ v[NR] = $1 } END { printf "%.1f %.1f %.1f", v[1], v[int((NR + 1) / 2)], v[NR] }'; }

echo "% of one core, min–median–max of $runs runs of $seconds s after $warmup s each"
printf '%-11s %-14s %-18s %-18s %-18s %7s  %s\n' build pattern "kolra %" "X server %" \
  "together %" threads "load average"
for build in "${builds[@]}"; do
  for family in $families; do
    for pattern in $patterns; do
      [ "$build" = screensaver ] && [ "$pattern" != 1 ] && continue
      load=$(cut -d' ' -f1-3 /proc/loadavg)
      results=()
      for _ in $(seq "$runs"); do
        if [ "$build" = windowed ]; then
          "${pin[@]}" "$kolra" >/dev/null 2>&1 &
        elif [ "$build" = screensaver ]; then
          # The family comes as the daemon's settings pass it; no key reaches this build.
          fam=(pixel rect oval)
          XSCREENSAVER_WINDOW="$root" "${pin[@]}" "$kolra" --root --family "${fam[$family]}" \
            >/dev/null 2>&1 &
        else
          (exec -a kolra-fullscreen "${pin[@]}" "$kolra") >/dev/null 2>&1 &
        fi
        kolra_pid=$!
        sleep 0.7
        if [ "$build" != screensaver ]; then
          # Keys go to the window under the pointer: there is no window manager to give focus.
          xdotool mousemove 320 300
          keys=(F4 F5 F6)
          xdotool key "${keys[$family]}"
          for _ in $(seq 2 "$pattern"); do xdotool key F2; done
        fi
        sleep "$warmup"
        start=$(cpu_ticks "$kolra_pid")
        server_start=$(cpu_ticks "$server")
        sleep "$seconds"
        end=$(cpu_ticks "$kolra_pid")
        server_end=$(cpu_ticks "$server")
        threads=$(awk '/^Threads:/ { print $2 }' "/proc/$kolra_pid/status")
        kill "$kolra_pid"
        wait "$kolra_pid" 2>/dev/null || true
        kolra_pid=""
        results+=("$((end - start)) $((server_end - server_start))")
      done
      percent() { awk -v hz="$ticks" -v s="$seconds" -v c="$1" \
        '{ printf "%.2f\n", 100 * (c == 3 ? $1 + $2 : $c) / hz / s }'; }
      k=$(printf '%s\n' "${results[@]}" | percent 1 | spread)
      x=$(printf '%s\n' "${results[@]}" | percent 2 | spread)
      t=$(printf '%s\n' "${results[@]}" | percent 3 | spread)
      printf '%-11s %-14s %-22s %-22s %-22s %7s  %s\n' "$build" \
        "${names[$((family * 7 + pattern - 1))]}" "${k// /–}" "${x// /–}" "${t// /–}" \
        "$threads" "$load"
    done
  done
done
