#!/usr/bin/env bash
# Unpacks the Debian sources of zlib and libpng, the versions this machine's own libraries were
# built from when the mirror still has them, into DIR/zlib and DIR/libpng (and with sdl2, the
# SDL2 sources into DIR/sdl2 as well). The WebAssembly build compiles zlib and libpng, so its
# PNGs come from the same encoder as the native build's; the Windows build compiles all three. apt-get
# runs with lists of its own under DIR, reading this machine's package sources as source
# entries: nothing of the system's apt set-up is changed, and no root is needed.
set -euo pipefail

dir=${1:?usage: web/fetch-sources.sh DIR [sdl2]}
with_sdl2=0
[ "${2:-}" = sdl2 ] && with_sdl2=1
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
if [ -f "$dir/zlib/zlib.h" ] && [ -f "$dir/libpng/png.h" ] &&
  { [ "$with_sdl2" -eq 0 ] || [ -f "$dir/sdl2/include/SDL.h" ]; }; then exit 0; fi

apt_dir="$dir/apt"
mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
rm -f "$apt_dir/parts/"*
# Source entries beside each binary entry of the machine's own sources.
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$list" ] || continue
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list" >>"$apt_dir/parts/sources.list"
done
for sources in /etc/apt/sources.list.d/*.sources; do
  [ -f "$sources" ] || continue
  sed 's/^Types:.*/Types: deb-src/' "$sources" >"$apt_dir/parts/$(basename "$sources")"
done

apt_options=(
  -o "Dir::Etc::SourceList=$apt_dir/parts/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Debug::NoLocking=1"
  -o "APT::Sandbox::User=$(id -un)"
)
touch "$apt_dir/parts/sources.list"
apt-get "${apt_options[@]}" update -qq

# Downloads SOURCE at the version its installed BINARY was built from when the mirror still
# carries it, else at the newest version the mirror can deliver (a security update's source
# may be listed but not served).
fetch() {
  local binary=$1 source=$2 installed offered version
  installed=$(dpkg-query -W -f='${source:Version}' "$binary" 2>/dev/null || true)
  offered=$(apt-cache "${apt_options[@]}" showsrc "$source" | sed -n 's/^Version: //p' |
    sort -u | sort -r -V)
  for version in $( (grep -Fx "$installed" <<<"$offered" || true; echo "$offered") | awk '!seen[$0]++'); do
    if (cd "$work" && apt-get "${apt_options[@]}" source --download-only -qq "$source=$version" \
      >/dev/null 2>&1); then
      echo "web sources: $source $version"
      return 0
    fi
    rm -f "$work/$source"_*
  done
  echo "web/fetch-sources.sh: the mirror delivers no source of $source" >&2
  return 1
}

work="$dir/download"
rm -rf "$work"
mkdir -p "$work"
fetch zlib1g zlib
fetch libpng16-16 libpng1.6
names=(zlib:zlib libpng:libpng1.6)
if [ "$with_sdl2" -eq 1 ]; then
  fetch libsdl2-2.0-0 libsdl2
  names+=(sdl2:libsdl2)
fi
for entry in "${names[@]}"; do
  name=${entry%%:*}
  dsc=$(ls "$work"/${entry#*:}_*.dsc | head -n 1)
  rm -rf "${dir:?}/$name"
  dpkg-source --no-check -x "$dsc" "$dir/$name" >/dev/null
done
rm -rf "$work"
