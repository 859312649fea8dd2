#!/usr/bin/env bash
# Builds the .deb from a release build of the programs alone and checks it as a user's
# machine would meet it: lintian without a tag at info level or above (but the few allowed
# below, each with its reason), launchers that desktop-file-validate accepts, the library
# packages among its dependencies, an Installed-Size that is what it holds, and the packaged
# kolra-render making a picture.
#   usage: scripts/check-package.sh      (needs lintian, desktop-file-utils, dpkg-dev, file)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

for tool in lintian desktop-file-validate dpkg-shlibdeps file; do
  command -v "$tool" > /dev/null ||
    { echo "check-package: $tool is missing (scripts/dev.sh test installs it)" >&2; exit 2; }
done

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset package > /dev/null
cmake --build --preset package -j "$jobs"
rm -f build/package/kolra_*.deb
cpack --preset package
deb=$(ls build/package/kolra_*.deb)

# lintian says that it runs as root, which a CI machine does; that is no tag. Any tag at
# info level or above fails the check, but these (none at present), each with its reason:
allowed_tags=()
suppress=()
[ ${#allowed_tags[@]} -eq 0 ] || suppress=(--suppress-tags "$(IFS=,; echo "${allowed_tags[*]}")")
lintian --fail-on error,warning,info --display-level '>=info' --tag-display-limit 0 \
  "${suppress[@]}" "$deb"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libpng16-16 libavcodec59 libavformat59; do
  grep -q "$library" <<< "$depends" ||
    { echo "check-package: the package does not depend on $library: $depends" >&2; exit 1; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
# Installed-Size as dpkg counts it: every file its KiB rounded up, every folder and link one.
files=$(find "$scratch/root" -mindepth 1 -type f -printf '%s\n' | awk '{ k += int(($1 + 1023) / 1024) } END { print k + 0 }')
others=$(find "$scratch/root" -mindepth 1 ! -type f | wc -l)
size=$(dpkg-deb -f "$deb" Installed-Size)
[ "$size" -eq $((files + others)) ] ||
  { echo "check-package: Installed-Size is $size KiB, the files take $((files + others))" >&2; exit 1; }
desktop-file-validate "$scratch"/root/usr/share/applications/*.desktop
"$scratch/root/usr/bin/kolra-render" --steps 10 --png "$scratch/x.png"
[ -s "$scratch/x.png" ] || { echo "check-package: the packaged kolra-render wrote no picture" >&2; exit 1; }
"$scratch/root/usr/bin/kolra-render" --seconds 0.5 --video "$scratch/x.mp4"
[ -s "$scratch/x.mp4" ] || { echo "check-package: the packaged kolra-render wrote no clip" >&2; exit 1; }
echo "check-package: $deb is sound (Depends: $depends)"
