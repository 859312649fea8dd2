#!/usr/bin/env bash
# Set-up for a fresh Debian machine: installs what is missing, builds, then either starts
# kolra (run), runs every test under AddressSanitizer and UndefinedBehaviorSanitizer (test),
# or serves the browser page on 127.0.0.1 (web).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

build_packages=(cmake g++ pkg-config libsdl2-dev libx11-dev libxext-dev libpng-dev
                libavcodec-dev libavformat-dev libswscale-dev libavutil-dev)
# What a full configure of build/release needs, for dev.sh run and the hand-built commands.
library_packages=(googletest libgtest-dev libgmock-dev libbenchmark-dev)
# clang and its fuzzer runtime build the fuzz targets; clang-format and clang-tidy are the
# lint tests.
test_packages=("${library_packages[@]}" xvfb xauth xscreensaver clang libclang-rt-14-dev libsdl2-gfx-dev
               clang-format clang-tidy)
# The package check (lintian, launchers, dpkg-shlibdeps and the file tool cpack asks for it)
# and the gallery's contact sheet (montage, and a font it can name by its file); rsvg-convert
# lets ImageMagick draw the scalable icon for its test.
package_packages=(lintian desktop-file-utils dpkg-dev file imagemagick fonts-dejavu-core
                  librsvg2-bin)
# The WebAssembly build (its zlib and libpng come from Debian's sources) and the browser test.
web_packages=(emscripten node-acorn nodejs dpkg-dev xz-utils)
browser_packages=(chromium)
# The Windows build (mingw-w64; zlib, libpng and SDL2 from Debian's sources), its installer
# and Wine, with xdotool and ImageMagick, to test it under.
windows_packages=(g++-mingw-w64-x86-64-posix wine wine64 nsis dpkg-dev xz-utils unzip xdotool imagemagick)

install_missing() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

jobs=$(nproc 2>/dev/null || echo 2)

# The page in build/web/dist and kolra-render.js for Node in build/web/app. Without the
# sources of zlib and libpng from the mirror there is no web build, and its tests say they
# were skipped.
build_web() {
  if ! bash web/fetch-sources.sh build/web-sources; then
    echo "No web build: the zlib and libpng sources could not be fetched" >&2
    return 0
  fi
  NODE_PATH=/usr/share/nodejs cmake --preset web &&
    NODE_PATH=/usr/share/nodejs cmake --build --preset web -j "$jobs"
}

# For the test command: a web build that fails is reported, its files are removed so that its
# tests report a skip, and the native tests still run; the command fails at the end.
web_failed=0
build_web_for_tests() {
  if ! build_web; then
    echo "THE WEB BUILD FAILED (see above): the web tests will be skipped" >&2
    rm -rf build/web/app/kolra-render.js build/web/dist
    web_failed=1
  fi
}

# The Windows programs, installer and zip in build/windows. A Windows build that fails is reported,
# its programs are removed so that their tests report a skip, and the command fails at the end.
windows_failed=0
build_windows_for_tests() {
  if ! { bash web/fetch-sources.sh build/windows-sources sdl2 &&
    cmake --preset windows && cmake --build --preset windows -j "$jobs" &&
    cpack --preset windows; }; then
    echo "THE WINDOWS BUILD FAILED (see above): the Windows tests will be skipped" >&2
    rm -f build/windows/app/*.exe build/windows/app/*.scr build/windows/kolra-*-win64.*
    windows_failed=1
  fi
}

case "${1:-}" in
  run)
    # build/release is configured in full, as the hand-built commands expect it, but only
    # the programs are built here.
    install_missing "${build_packages[@]}" "${library_packages[@]}"
    cmake --preset release
    cmake --build --preset release -j "$jobs" --target kolra kolra-render
    exec ./build/release/app/kolra
    ;;
  web)
    install_missing cmake "${web_packages[@]}"
    build_web
    exec node web/serve.js build/web/dist "${KOLRA_WEB_PORT:-8000}"
    ;;
  test)
    install_missing "${build_packages[@]}" "${test_packages[@]}" "${package_packages[@]}" \
      "${web_packages[@]}" "${browser_packages[@]}" "${windows_packages[@]}"
    build_web_for_tests
    build_windows_for_tests
    cmake --preset debug
    cmake --build --preset debug -j "$jobs"
    ctest --preset debug -j "$jobs"
    # The SDL screen's tests that need a display skip above when there is none; run them
    # again on a virtual one, leak detection on as everywhere.
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
      xvfb-run -a -s "-screen 0 1280x800x24" ctest --preset debug -R '^SdlScreenTest\.'
    fi
    bash scripts/check-package.sh
    # Each libFuzzer target for a short while; scripts/fuzz.sh SECONDS runs them longer.
    bash scripts/fuzz.sh
    if [ "$web_failed" -ne 0 ]; then
      echo "The web build failed (see its output near the start); every other test ran." >&2
      exit 1
    fi
    if [ "$windows_failed" -ne 0 ]; then
      echo "The Windows build failed (see its output near the start); every other test ran." >&2
      exit 1
    fi
    ;;
  *)
    echo "usage: scripts/dev.sh run|test|web" >&2
    exit 2
    ;;
esac
