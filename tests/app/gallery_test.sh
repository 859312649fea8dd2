#!/usr/bin/env bash
# scripts/gallery.sh on two variants, one of each build: it makes their stills, the same as
# those in docs/gallery (so the committed gallery is what the script draws), and leaves the
# contact sheet already there as it was; with --sheet it makes a sheet of exactly those two; a
# name that is no variant is refused.
#   usage: gallery_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The committed sheet stands in the folder, as it does in docs/gallery.
mkdir -p "$scratch/gallery"
cp "$source_dir/docs/gallery/contact-sheet.png" "$scratch/gallery/"
bash "$source_dir/scripts/gallery.sh" --build "$build" --out "$scratch/gallery" \
  windowed-enlace fullscreen-dolmen
status=$?
[ "$status" -eq 0 ] || fail "gallery.sh ended with status $status"
made=$(cd "$scratch/gallery" 2>/dev/null && ls | sort | tr '\n' ' ')
[ "$made" = "contact-sheet.png fullscreen-dolmen.png windowed-enlace.png " ] ||
  fail "made '$made'"
for still in windowed-enlace fullscreen-dolmen; do
  cmp -s "$scratch/gallery/$still.png" "$source_dir/docs/gallery/$still.png" ||
    fail "$still.png differs from docs/gallery's: run scripts/gallery.sh and look at the pictures"
done
cmp -s "$scratch/gallery/contact-sheet.png" "$source_dir/docs/gallery/contact-sheet.png" ||
  fail "redrawing two stills rewrote the contact sheet"

bash "$source_dir/scripts/gallery.sh" --build "$build" --out "$scratch/sheet" --sheet \
  windowed-enlace fullscreen-dolmen
status=$?
if [ "$status" -eq 3 ]; then
  echo "SKIP: the contact sheet needs imagemagick and fonts-dejavu-core (scripts/dev.sh test installs them)"
  exit 77
fi
[ "$status" -eq 0 ] || fail "gallery.sh --sheet ended with status $status"
# Two tiles of 160 pixels with 6 on either side: the sheet holds those two and no others.
if [ -f "$scratch/sheet/contact-sheet.png" ]; then
  read -r -a header < <(od -An -tu1 -j16 -N4 "$scratch/sheet/contact-sheet.png")
  width=$(( (header[0] << 24) + (header[1] << 16) + (header[2] << 8) + header[3] ))
  [ "$width" -eq 344 ] || fail "the contact sheet is $width pixels wide, not two tiles"
else
  fail "--sheet made no contact sheet"
fi

bash "$source_dir/scripts/gallery.sh" --build "$build" --out "$scratch/other" windowed-nothing \
  2> "$scratch/error"
status=$?
[ "$status" -eq 2 ] || fail "an unknown variant gave status $status"
[ "$(wc -l < "$scratch/error")" -eq 1 ] || fail "an unknown variant said: $(cat "$scratch/error")"

[ "$failures" -eq 0 ] || exit 1
echo "gallery.sh made both stills as docs/gallery has them, kept the sheet, and made one on --sheet"
