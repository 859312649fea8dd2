#!/usr/bin/env bash
# Runs COMMAND... with Wine ready for the Windows programs of the build: the Wine prefix in
# PREFIX, made on its first use (which takes Wine some seconds), and the Wine server and its
# system processes already running, with standard streams of their own. Started by a program
# under test, they would hold its output pipes open for seconds after it ended.
#   tests/windows/under_wine.sh PREFIX COMMAND...
# Exits 77 (skipped) when Wine is not installed.
set -euo pipefail
prefix=${1:?usage: under_wine.sh PREFIX COMMAND...}
shift
if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
  echo "skipped: Wine (wine) is not installed"
  exit 77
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
exec "$@"
