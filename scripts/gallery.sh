#!/usr/bin/env bash
# Redraws docs/gallery/: a still of each of the 42 variants (21 patterns in each build) from
# kolra-render, at a step count that shows the pattern's character, and contact-sheet.png with
# all of them and their names (imagemagick's montage). The stills are exactly reproducible;
# look at every picture this rewrites before committing it.
#   usage: scripts/gallery.sh [--build DIR] [--out DIR] [--sheet] [VARIANT ...]
#     --build DIR   the build whose app/kolra-render draws (default build/release)
#     --out DIR     where the pictures go (default docs/gallery)
#     --sheet       with VARIANTs: also a contact sheet of just those (it replaces the one in
#                   DIR); without VARIANTs the sheet of all 42 is always made
#     VARIANT       only these, e.g. windowed-enlace fullscreen-dolmen (default: all 42)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=build/release
out=docs/gallery
only=()
sheet=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=${2:?--build needs a directory}; shift 2 ;;
    --out) out=${2:?--out needs a directory}; shift 2 ;;
    --sheet) sheet=1; shift ;;
    -*) echo "gallery: unknown option '$1'" >&2; exit 2 ;;
    *) only+=("$1"); shift ;;
  esac
done

render=$build/app/kolra-render
[ -x "$render" ] || { echo "gallery: no kolra-render at $render; build it first" >&2; exit 2; }
montage=
for candidate in /usr/bin/montage "$(command -v montage || true)"; do
  [ -n "$candidate" ] && [ -x "$candidate" ] && { montage=$candidate; break; }
done
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
[ "$sheet" -eq 0 ] || { [ -n "$montage" ] && [ -f "$font" ]; } ||
  { echo "gallery: needs montage and the DejaVu font (imagemagick, fonts-dejavu-core)" >&2; exit 3; }

# Each variant: build, family key, pattern number, pattern name, steps. The steps were chosen
# by looking: Pixel lattices need thousands of steps to fill in, Rect blocks are clearest
# early before later ones cover them, Oval weaves vary.
variants=(
  "windowed F4 1 Diamonds 16000"      "windowed F4 2 Crystals 4000"
  "windowed F4 3 Weaver 16000"        "windowed F4 4 Stria 16000"
  "windowed F4 5 Symmetric 16000"     "windowed F4 6 Synchro 16000"
  "windowed F4 7 Mantra 4000"
  "windowed F5 1 Dolmen 1000"         "windowed F5 2 Dueling 1000"
  "windowed F5 3 Edge 1000"           "windowed F5 4 Kilter 4000"
  "windowed F5 5 Press 16000"         "windowed F5 6 Doors 1000"
  "windowed F5 7 Dimensions 1000"
  "windowed F6 1 Orbits 64000"        "windowed F6 2 Enlace 16000"
  "windowed F6 3 Digenesis 1000"      "windowed F6 4 Efflorescence 16000"
  "windowed F6 5 Star_Burst 1000"     "windowed F6 6 Spatial 4000"
  "windowed F6 7 Sonance 64000"
  "fullscreen F4 1 Diamonds 16000"    "fullscreen F4 2 Crystals 16000"
  "fullscreen F4 3 Weaver 16000"      "fullscreen F4 4 Stria 16000"
  "fullscreen F4 5 Symmetric 64000"   "fullscreen F4 6 Synchro 16000"
  "fullscreen F4 7 Mantra 4000"
  "fullscreen F5 1 Dolmen 1000"       "fullscreen F5 2 Dueling 1000"
  "fullscreen F5 3 Edge 4000"         "fullscreen F5 4 Kilter 1000"
  "fullscreen F5 5 Press 4000"        "fullscreen F5 6 Doors 1000"
  "fullscreen F5 7 Dimensions 1000"
  "fullscreen F6 1 Orbits 4000"       "fullscreen F6 2 Enlace 1000"
  "fullscreen F6 3 Digenesis 16000"   "fullscreen F6 4 Efflorescence 1000"
  "fullscreen F6 5 Star_Burst 16000"  "fullscreen F6 6 Spatial 1000"
  "fullscreen F6 7 Sonance 16000"
)

file_name() {  # windowed Star_Burst -> windowed-star-burst
  local name=${2//_/-}
  echo "$1-${name,,}"
}

wanted() {
  [ ${#only[@]} -eq 0 ] && return 0
  local name
  for name in "${only[@]}"; do [ "$name" = "$1" ] && return 0; done
  return 1
}

# Redrawing a few stills leaves the sheet of all 42 alone unless a sheet of those is asked for.
[ ${#only[@]} -eq 0 ] && sheet=1

mkdir -p "$out"
labels=()
made=0
for variant in "${variants[@]}"; do
  read -r build_name key number name steps <<< "$variant"
  file=$(file_name "$build_name" "$name")
  wanted "$file" || continue
  # The family key, then the next pattern until the number is reached.
  script="0:$key"
  for ((i = 1; i < number; i++)); do script+=",0:F2"; done
  # The windowed build names its pattern in the title: a wrong script is caught here.
  title=$("$render" --steps 0 --script "$script" --trace | sed -n 's/^title //p' | tail -n 1)
  [ "$title" = "${name//_/ }" ] ||
    { echo "gallery: $script selects '$title', not '${name//_/ }'" >&2; exit 1; }
  flags=()
  [ "$build_name" = fullscreen ] && flags=(--fullscreen)
  "$render" "${flags[@]}" --size 320x240 --steps "$steps" --script "$script" \
    --png "$out/$file.png"
  label="${name//_/ }"
  [ "$build_name" = fullscreen ] && label+=" (full screen)"
  labels+=(-label "$label" "$out/$file.png")
  made=$((made + 1))
done
[ "$made" -gt 0 ] || { echo "gallery: no variant is called ${only[*]}" >&2; exit 2; }
[ "$made" -eq "${#only[@]}" ] || [ ${#only[@]} -eq 0 ] ||
  { echo "gallery: some of ${only[*]} are not variants" >&2; exit 2; }

if [ "$sheet" -eq 0 ]; then
  echo "gallery: $made stills in $out (the contact sheet left as it was; --sheet redraws it)"
  exit 0
fi

# Rows of seven: a family of one build each (fewer stills, one row of them). No dates go
# into the sheet, so redrawing it unchanged leaves the file as it was.
columns=$((made < 7 ? made : 7))
"$montage" -font "$font" -pointsize 13 -fill '#e0e0e0' -background '#202020' \
  "${labels[@]}" -tile "${columns}x" -filter box -geometry 160x120+6+6 \
  -define png:exclude-chunks=date,time +set date:create +set date:modify \
  -alpha off -depth 8 "PNG24:$out/contact-sheet.png"
echo "gallery: $made stills and the contact sheet in $out"
