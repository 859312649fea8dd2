#!/usr/bin/env bash
# Redraws the golden pictures of tests/app/golden from cases.txt with the built kolra-render.
# Run it only when a change of picture is intended, and look at every picture it rewrites.
#   usage: scripts/make-golden.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
render="${1:-build/release}/app/kolra-render"
[ -x "$render" ] || { echo "make-golden: no kolra-render at $render; build it first" >&2; exit 2; }
while IFS= read -r line; do
  case "$line" in ''|'#'*) continue ;; esac
  name="${line%%:*}"
  read -r -a arguments <<< "${line#*:}"
  "$render" "${arguments[@]}" --png "tests/app/golden/$name.png"
  echo "wrote tests/app/golden/$name.png"
done < tests/app/golden/cases.txt
