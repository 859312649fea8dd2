#!/usr/bin/env bash
# Installs the build into a scratch tree under DESTDIR with an unusual prefix and checks it
# file by file against install_manifest.txt: every file listed (by its path without DESTDIR)
# is there, inside the prefix; nothing is there that is not listed; and each file is what the
# desktop expects of it. First the build is brought to what scripts/dev.sh run leaves (only
# the programs built): an install then still finds everything, and one from a build that
# lacks a file stops before it copies anything. Last, the uninstall target empties the tree
# under the same DESTDIR and refuses another.
#   usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=/opt/kolra-test
root=$scratch/root

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# What the programs' build does not make by itself: gone, an install refuses at once.
generated=("$build"/packaging/{kolra.6,kolra-render.1,changelog}.gz "$build"/packaging/icons/*/kolra.png
  "$build"/packaging/icons/scalable/kolra.svg)
rm -f "${generated[@]}"
if DESTDIR=$scratch/partial cmake --install "$build" --prefix "$prefix" > "$scratch/log" 2>&1; then
  fail "an install without the manual pages and icons succeeded"
fi
[ -z "$(find "$scratch/partial" -type f 2>/dev/null)" ] ||
  fail "an install that could not finish left files: $(find "$scratch/partial" -type f | head -3)"
# The targets scripts/dev.sh run builds.
cmake --build "$build" --target kolra kolra-render > "$scratch/log" 2>&1 ||
  { cat "$scratch/log"; exit 1; }

DESTDIR=$root cmake --install "$build" --prefix "$prefix" > "$scratch/log" ||
  { cat "$scratch/log"; exit 1; }
manifest=$build/install_manifest.txt

# The manifest and the tree hold the same paths, all under DESTDIR and the prefix.
sort "$manifest" > "$scratch/listed"
(cd "$root" && find . \( -type f -o -type l \) | sed 's|^\.||' | sort) > "$scratch/found"
while IFS= read -r path; do
  case "$path" in "$prefix"/*) ;; *) fail "outside the prefix: $path" ;; esac
done < "$scratch/listed"
comm -23 "$scratch/listed" "$scratch/found" | while IFS= read -r path; do
  echo "FAIL: listed but not installed: $path"
done
comm -13 "$scratch/listed" "$scratch/found" | while IFS= read -r path; do
  echo "FAIL: installed but not listed: $path"
done
cmp -s "$scratch/listed" "$scratch/found" || failures=$((failures + 1))

p=$root$prefix
expected=(
  bin/kolra bin/kolra-fullscreen bin/kolra-render
  share/man/man6/kolra.6.gz share/man/man6/kolra-fullscreen.6.gz share/man/man1/kolra-render.1.gz
  share/applications/kolra.desktop share/applications/kolra-fullscreen.desktop
  share/doc/kolra/copyright
  share/xscreensaver/config/kolra.xml libexec/xscreensaver/kolra
)
for size in 16 32 48 64 128; do expected+=("share/icons/hicolor/${size}x${size}/apps/kolra.png"); done
expected+=(share/icons/hicolor/scalable/apps/kolra.svg)
for file in "${expected[@]}"; do
  grep -qx "$prefix/$file" "$scratch/listed" || fail "not installed: $file"
done

# The link points at the kolra beside it, wherever the prefix is.
[ "$(readlink "$p/bin/kolra-fullscreen")" = kolra ] || fail "kolra-fullscreen is not a link to kolra"
[ -x "$p/bin/kolra" ] && [ -x "$p/bin/kolra-render" ] || fail "the programs are not executable"
"$p/bin/kolra-render" --steps 1 > /dev/null || fail "the installed kolra-render does not run"
[ "$(readlink -f "$p/libexec/xscreensaver/kolra")" = "$(readlink -f "$p/bin/kolra")" ] ||
  fail "the screensaver daemon's kolra is not the one in bin"
[ "$(readlink "$p/share/man/man6/kolra-fullscreen.6.gz")" = kolra.6.gz ] ||
  fail "kolra-fullscreen's manual page is not the link to kolra's"

# Each icon is a PNG of its size (width and height are bytes 16 to 23 of the file).
for size in 16 32 48 64 128; do
  icon=$p/share/icons/hicolor/${size}x${size}/apps/kolra.png
  [ -f "$icon" ] || continue
  read -r -a header < <(od -An -tu1 -j16 -N8 "$icon")
  width=$(( header[2] * 256 + header[3] ))
  height=$(( header[6] * 256 + header[7] ))
  [ "$width" = "$size" ] && [ "$height" = "$size" ] ||
    fail "icon ${size}: the PNG is ${width} x ${height}"
done

# The manual pages are whole gzip files that name each option and key they must describe.
man6=$(gzip -dc "$p/share/man/man6/kolra.6.gz") || fail "kolra.6.gz is not a gzip file"
for word in Ctrl+F11 Ctrl+F12 Alt+Pause Ctrl+F5 Alt+Enter KOLRA_SPEED kolra-fullscreen F9 Esc; do
  grep -qF -- "$word" <<< "$man6" || fail "kolra(6) does not mention $word"
done
man1=$(gzip -dc "$p/share/man/man1/kolra-render.1.gz") || fail "kolra-render.1.gz is not a gzip file"
for word in fullscreen size colours no\\-graphics steps script trace png menu: key:0x \
  'EXIT STATUS'; do
  grep -qF -- "$word" <<< "$man1" || fail "kolra-render(1) does not mention $word"
done

# The launchers start the programs installed beside them.
grep -qx 'Exec=kolra' "$p/share/applications/kolra.desktop" || fail "kolra.desktop runs no kolra"
grep -qx 'Exec=kolra-fullscreen' "$p/share/applications/kolra-fullscreen.desktop" ||
  fail "kolra-fullscreen.desktop runs no kolra-fullscreen"
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$p"/share/applications/*.desktop || fail "desktop-file-validate refused"
else
  echo "desktop-file-validate not installed (desktop-file-utils): the entries are not validated"
fi

# Undone under the DESTDIR it was staged in, and only there.
if cmake --build "$build" --target uninstall > "$scratch/log" 2>&1; then
  fail "uninstall without the install's DESTDIR ran"
fi
[ "$(find "$root" \( -type f -o -type l \) | wc -l)" -eq "$(wc -l < "$scratch/listed")" ] ||
  fail "uninstall without the install's DESTDIR removed files"
DESTDIR=$root cmake --build "$build" --target uninstall > "$scratch/log" 2>&1 ||
  { cat "$scratch/log"; fail "uninstall under the install's DESTDIR failed"; }
left=$(find "$root" \( -type f -o -type l \))
[ -z "$left" ] || fail "uninstall left files: $(head -3 <<< "$left")"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "installed $(wc -l < "$scratch/listed") files, each as the manifest lists it, and removed them"
