#!/usr/bin/env bash
# Runs COMMAND... with Wine ready for the Windows programs of the build: the Wine prefix in
# PREFIX, made on its first use (which takes Wine some seconds), and the Wine server and its
# system processes already running, with standard streams of their own. Started by a program
# under test, they would hold its output pipes open for seconds after it ended.
#   tests/windows/under_wine.sh [--display] PREFIX COMMAND...
# With --display, Wine and COMMAND get a private Xvfb server of their own first (Wine's
# desktop process stays on the display it was started with). Exits 77 (skipped) when Wine,
# or for --display Xvfb, is not installed.
set -euo pipefail
display=0
if [ "${1:-}" = --display ]; then
  display=1
  shift
fi
prefix=${1:?usage: under_wine.sh [--display] PREFIX COMMAND...}
shift
if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
  echo "skipped: Wine (wine) is not installed"
  exit 77
fi
if [ "$display" -eq 1 ]; then
  command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed"; exit 77; }
  exec 3< <(exec Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null)
  xvfb=$!
  read -r -t 20 number <&3 || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=:$number
  trap 'kill "$xvfb" 2>/dev/null || true' EXIT
fi
export WINEPREFIX=$prefix WINEDEBUG=-all
# No .NET or web engine downloads in a new prefix: nothing of ours needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$(dirname "$prefix")"
# One prefix is made at a time, however many tests start at once.
exec 9>"$prefix.lock"
flock 9
if [ ! -f "$prefix/system.reg" ]; then
  wineboot -i </dev/null >/dev/null 2>&1
fi
flock -u 9
wineserver -p10 </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
if [ "$display" -eq 1 ]; then
  status=0
  "$@" || status=$?
  # Wine's processes on this display end with it.
  wineserver -k 2>/dev/null || true
  exit "$status"
fi
exec "$@"
