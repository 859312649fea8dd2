#!/usr/bin/env bash
# The house rules a compiler does not check, over every tracked C++ file:
#   scripts/lint.sh format          clang-format --dry-run -Werror (the project's .clang-format)
#   scripts/lint.sh tidy BUILD_DIR  clang-tidy with the checks of .clang-tidy, through the
#                                   compile commands of BUILD_DIR (a native build: the Windows
#                                   and browser files are checked by their own compilers only)
# Each prints what it found and exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

usage() {
  echo "usage: scripts/lint.sh format | tidy BUILD_DIR" >&2
  exit 2
}

tracked_sources() {
  git ls-files -z -- '*.cpp' '*.h' '*.cpp.in'
}

case "${1:-}" in
  format)
    command -v clang-format >/dev/null || { echo "lint: clang-format is not installed" >&2; exit 1; }
    tracked_sources | xargs -0 clang-format --style=file --dry-run -Werror
    echo "lint: every tracked C++ file is formatted"
    ;;
  tidy)
    [ $# -eq 2 ] || usage
    build=$2
    [ -f "$build/compile_commands.json" ] ||
      { echo "lint: no compile_commands.json in $build (configure it first)" >&2; exit 1; }
    runner=$(command -v run-clang-tidy || command -v run-clang-tidy-14 || true)
    [ -n "$runner" ] || { echo "lint: run-clang-tidy is not installed" >&2; exit 1; }
    # The project's own sources and headers; the build tree's generated files are not ours.
    rooms="(host|engine|windowed|fullscreen|app|resources|tests|bench|fuzz)/"
    own="$PWD/$rooms"
    # Headers are seen through each library's include folder (cmake/layers.cmake).
    headers="($PWD/|$(cd "$build" && pwd)/layers/[^/]+/)$rooms"
    log=$(mktemp)
    trap 'rm -f "$log"' EXIT
    if ! "$runner" -p "$build" -quiet -header-filter="$headers" "$own" >"$log" 2>&1; then
      grep -E '(warning|error):' "$log" | sort -u >&2 || cat "$log" >&2
      echo "lint: clang-tidy found the above" >&2
      exit 1
    fi
    echo "lint: clang-tidy is clean"
    ;;
  *) usage ;;
esac
