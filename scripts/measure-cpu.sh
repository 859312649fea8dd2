#!/usr/bin/env bash
# Processor use of a paced kolra under a virtual X display without a GPU: the first pattern
# of each family, in the windowed build (640 x 480 client), the full-screen build (the
# whole 1280 x 800 display) and the screensaver build (drawing on the display's root window,
# as on a daemon's window of that size), at the default speed. For each run: CPU of the kolra process
# (user + system time of all its threads) over 6 s after 2 s of warm-up, its thread count,
# and the X server's CPU over the same 6 s.
#
#   scripts/measure-cpu.sh [--display :N] [--kolra PATH] [--seconds S]
#                          [windowed|fullscreen|screensaver ...]
#
# Needs Xvfb, xdotool and xwininfo (Debian packages xvfb, xdotool, x11-utils); uses
# build/release/app/kolra unless told otherwise. Settings of SDL_RENDER_DRIVER and
# SDL_FRAMEBUFFER_ACCELERATION in the environment are passed on, so the same script measures
# the user's own choices too.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

display=":97"
kolra="build/release/app/kolra"
seconds=6
warmup=2
builds=()
while [ $# -gt 0 ]; do
  case "$1" in
    --display) display="$2"; shift 2 ;;
    --kolra) kolra="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    windowed | fullscreen | screensaver) builds+=("$1"); shift ;;
    *) echo "measure-cpu: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ ${#builds[@]} -eq 0 ] && builds=(windowed fullscreen screensaver)
for tool in Xvfb:xvfb xdotool:xdotool xwininfo:x11-utils; do
  command -v "${tool%%:*}" >/dev/null ||
    { echo "measure-cpu: ${tool%%:*} is missing (Debian package ${tool#*:})" >&2; exit 1; }
done
[ -x "$kolra" ] || { echo "measure-cpu: $kolra is not built" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
cpu_ticks() { # user + system time of a process, in clock ticks
  awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
kolra_pid=""
cleanup() {
  [ -n "$kolra_pid" ] && kill "$kolra_pid" 2>/dev/null || true
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY="$display"
ready=""
for _ in $(seq 50); do
  kill -0 "$server" 2>/dev/null || break
  xdotool getmouselocation >/dev/null 2>&1 && { ready=1; break; }
  sleep 0.1
done
[ -n "$ready" ] || { echo "measure-cpu: no Xvfb server came up at $display" >&2; exit 1; }

printf '%-11s %-8s %8s %8s %8s\n' build family "CPU" threads "X server"
for build in "${builds[@]}"; do
  for family in Pixel Rect Oval; do
    if [ "$build" = windowed ]; then
      "$kolra" >/dev/null 2>&1 &
    elif [ "$build" = screensaver ]; then
      # The family comes as the daemon's settings pass it; no key reaches this build.
      root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
      XSCREENSAVER_WINDOW="$root" "$kolra" --root --family "${family,,}" >/dev/null 2>&1 &
    else
      (exec -a kolra-fullscreen "$kolra") >/dev/null 2>&1 &
    fi
    kolra_pid=$!
    sleep 0.7
    # Keys go to the window under the pointer: there is no window manager to give focus.
    xdotool mousemove 320 300
    if [ "$build" != screensaver ]; then
      case "$family" in
        Rect) xdotool key F5 ;;
        Oval) xdotool key F6 ;;
      esac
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
    awk -v b="$build" -v f="$family" -v t="$threads" -v hz="$ticks" -v s="$seconds" \
      -v k=$((end - start)) -v x=$((server_end - server_start)) \
      'BEGIN { printf "%-11s %-8s %7.1f%% %8d %7.1f%%\n", b, f, 100 * k / hz / s, t, 100 * x / hz / s }'
  done
done
