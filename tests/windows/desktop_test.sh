#!/usr/bin/env bash
# The Windows programs under Wine on a private Xvfb server, as a user meets them: kolra.exe's
# window with its title, menu bar and figures, F5 and the close; kolra-fullscreen.exe in
# palette colours until Esc; kolra.scr /s ending on a key and on the pointer moving, /p in a
# window of a small test program (kolra-preview-host.exe), a bad argument in a message box,
# and /c storing a setting that /s then uses. Run through tests/windows/under_wine.sh --display, which readies the Wine prefix
# on a private Xvfb server.
#   desktop_test.sh WINDOWS_BUILD NATIVE_KOLRA_RENDER SCRATCH
# Exits 77 (skipped) when the Windows build, Xvfb or xdotool is missing.
# Every check runs and reports; the status at the end says whether any failed.
set -uo pipefail
build=${1:?usage: desktop_test.sh WINDOWS_BUILD NATIVE_KOLRA_RENDER SCRATCH}
render=${2:?}
scratch=${3:?}
app=$build/app
for program in kolra.exe kolra-fullscreen.exe kolra.scr kolra-preview-host.exe; do
  if [ ! -f "$app/$program" ]; then
    echo "skipped: no $app/$program (the windows preset is not built, or its build failed)"
    exit 77
  fi
done
for tool in xdotool /usr/bin/import /usr/bin/convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
rm -rf "$scratch"
mkdir -p "$scratch"
convert=/usr/bin/convert

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wine reg delete 'HKCU\Software\kolra' /f >/dev/null 2>&1 || true
}
trap cleanup EXIT
wine reg delete 'HKCU\Software\kolra' /f >/dev/null 2>&1 || true

# Starts a Windows program in the background; its pid is in $started.
start() {
  wine "$@" >>"$scratch/programs.log" 2>&1 &
  started=$!
  pids+=("$started")
}
# The id of the first window whose name matches, waiting up to SECONDS for it.
window_named() {
  local name=$1 seconds=$2 id
  for _ in $(seq $((seconds * 10))); do
    id=$(xdotool search --name "^$name\$" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
# Waits up to SECONDS for process PID to end; its status is in $ended (none when it did not).
ended_within() {
  local pid=$1 seconds=$2
  ended=none
  for _ in $(seq $((seconds * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" && ended=0 || ended=$?
      return 0
    fi
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  return 1
}
# The share of a picture's pixels that are not black.
drawn() { $convert "$1" -fill white +opaque black -colorspace gray -format '%[fx:mean]' info:; }
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }
# The colours of a picture that are not among the 16 of the full-screen build's palette.
foreign_colours() {
  local palette=() i bright r g b
  for i in $(seq 0 15); do
    bright=$(((i & 8) ? 0x55 : 0))
    r=$((((i & 4) ? 0xAA : 0) + bright))
    g=$((((i & 2) ? 0xAA : 0) + bright))
    b=$((((i & 1) ? 0xAA : 0) + bright))
    [ "$i" -eq 6 ] && g=0x55
    palette+=("$(printf '%02X%02X%02X' "$r" "$g" "$b")")
  done
  $convert "$1" -unique-colors txt:- | sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p' |
    grep -v -x -F -f <(printf '%s\n' "${palette[@]}") || true
}

# The user's Pictures folder, which Wine links to the home folder, becomes a folder of the
# prefix's own, so that the screenshot key writes nowhere else.
pictures=$(find "$WINEPREFIX/drive_c/users" -mindepth 2 -maxdepth 2 -name Pictures ! -path '*/Public/*' |
  head -n 1)
if [ -n "$pictures" ]; then
  [ -L "$pictures" ] && rm "$pictures"
  rm -rf "$pictures"
  mkdir -p "$pictures"
fi

# --- kolra.exe: the windowed build ------------------------------------------------------------
start "$app/kolra.exe"
kolra=$started
if window=$(window_named Travendel 30); then
  pass "kolra.exe opens a window titled \"Travendel\""
  sleep 3
  eval "$(xdotool getwindowgeometry --shell "$window")"
  /usr/bin/import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$scratch/windowed.png"
  # The menu bar: the host's light grey across the top rows, the bitmaps' colours on it.
  bar=$($convert "$scratch/windowed.png" -crop "${WIDTH}x4+0+0" +repage -fill white \
    -opaque '#c0c0c0' -fill black +opaque white -colorspace gray -format '%[fx:mean]' info:)
  picture=$(drawn "$($convert "$scratch/windowed.png" -crop "${WIDTH}x$((HEIGHT - 60))+0+60" \
    +repage png:- >"$scratch/windowed-picture.png"; echo "$scratch/windowed-picture.png")")
  colours=$($convert "$scratch/windowed-picture.png" -unique-colors txt:- | grep -c '#' || true)
  at_least "$bar" 0.9 && pass "the window has the menu bar" ||
    fail "no menu bar across the window's top (grey share $bar)"
  at_least "$picture" 0.05 && [ "$colours" -ge 8 ] &&
    pass "the window shows figures ($picture drawn, $colours colours)" ||
    fail "no figures in the window ($picture drawn, $colours colours)"
  xdotool windowfocus "$window" 2>/dev/null || true
  sleep 0.3
  xdotool key F5
  if window_named Dolmen 10 >/dev/null; then pass "F5 gives \"Dolmen\""; else
    fail "the title is not \"Dolmen\" after F5: $(xdotool getwindowname "$window")"; fi
  xdotool key ctrl+F5
  shot=
  for _ in $(seq 50); do
    shot=$(find "$pictures" -name 'kolra-*.png' 2>/dev/null | head -n 1)
    [ -n "$shot" ] && break
    sleep 0.1
  done
  # The program's picture: the window's width, its height less the menu bar's.
  size=$([ -n "$shot" ] && $convert "$shot" -format '%wx%h' info: 2>/dev/null)
  rows=${size#*x}
  [ -n "$shot" ] && [ "${size%x*}" = "$WIDTH" ] && [ "${rows:-0}" -lt "$HEIGHT" ] &&
    [ "${rows:-0}" -gt $((HEIGHT - 80)) ] &&
    pass "Ctrl+F5 saves the picture in the Pictures folder (${shot##*/}, $size)" ||
    fail "Ctrl+F5 saved no picture of the client in the Pictures folder (${shot:-none}, ${size:-})"
  xdotool key alt+F4
  if ended_within "$kolra" 10 && [ "$ended" = 0 ]; then pass "Alt+F4 ends kolra.exe with 0"; else
    fail "kolra.exe did not end with 0 on Alt+F4 (status $ended)"; fi
else
  fail "kolra.exe opened no window titled \"Travendel\" ($(cat "$scratch/programs.log"))"
fi

# Checks that the whole screen is covered in palette colours with figures on it.
check_full_screen() {
  local what=$1 shot=$scratch/$2.png
  /usr/bin/import -window root "$shot"
  local share foreign
  share=$(drawn "$shot")
  foreign=$(foreign_colours "$shot" | head -n 3 | tr '\n' ' ')
  at_least "$share" 0.02 && [ -z "$foreign" ] &&
    pass "$what covers the screen in palette colours ($share drawn)" ||
    fail "$what: $share of the screen drawn, colours outside the palette: ${foreign:-none}"
}

# --- kolra-fullscreen.exe ------------------------------------------------------------------------
start "$app/kolra-fullscreen.exe"
fullscreen=$started
sleep 4
check_full_screen kolra-fullscreen.exe fullscreen
xdotool key Escape
if ended_within "$fullscreen" 10 && [ "$ended" = 0 ]; then pass "Esc ends kolra-fullscreen.exe"
else fail "kolra-fullscreen.exe did not end with 0 on Esc (status $ended)"; fi

# --- kolra.scr /s ------------------------------------------------------------------------------
start "$app/kolra.scr" /s
saver=$started
sleep 3
check_full_screen "kolra.scr /s" saver-pixel
xdotool key a
if ended_within "$saver" 10 && [ "$ended" = 0 ]; then pass "a key ends kolra.scr /s"
else fail "kolra.scr /s did not end with 0 on a key (status $ended)"; fi

start "$app/kolra.scr" -S
saver=$started
sleep 3
xdotool mousemove 100 100
sleep 0.5
xdotool mousemove 300 260
if ended_within "$saver" 10 && [ "$ended" = 0 ]; then pass "moving the pointer ends kolra.scr -S"
else fail "kolra.scr -S did not end with 0 on the pointer moving (status $ended)"; fi

# --- kolra.scr /p HWND -------------------------------------------------------------------------
if report=$(wine "$app/kolra-preview-host.exe" "$(winepath -w "$app/kolra.scr")" 4 2>&1); then
  pass "kolra.scr /p HWND runs in the host's window and ends with 0 when it goes (${report//$'\r'/})"
else
  fail "kolra.scr /p HWND: status $? ($report)"
fi

# --- kolra.scr with an argument it does not know: a message box, then status 2 ----------------
start "$app/kolra.scr" /x
refused=$started
if box=$(window_named kolra.scr 20); then
  # On a busy machine the box may take its focus late and miss the first Return.
  for _ in 1 2 3 4 5; do
    xdotool windowfocus "$box" 2>/dev/null || true
    sleep 0.5
    xdotool key Return
    for _ in $(seq 20); do kill -0 "$refused" 2>/dev/null && sleep 0.1; done
    kill -0 "$refused" 2>/dev/null || break
  done
  if ended_within "$refused" 10 && [ "$ended" = 2 ]; then
    pass "kolra.scr /x says so in a message box and ends with 2"
  else
    fail "kolra.scr /x ended with $ended after its message box"
  fi
else
  fail "kolra.scr /x showed no message box titled kolra.scr"
fi

# --- kolra.scr /c, then /s with what it stored -------------------------------------------------
# The dialog may take its focus late and miss the keys; then it is closed and opened again,
# which stores nothing, up to three times.
ended=none
stored=""
for attempt in 1 2 3; do
  start "$app/kolra.scr" /c
  dialog=$started
  if ! window=$(window_named 'kolra screensaver settings' 20); then
    kill "$dialog" 2>/dev/null || true
    continue
  fi
  sleep 1
  xdotool windowfocus "$window" 2>/dev/null || true
  sleep 0.5
  # From the speed list to the family list, down to Oval, Enter for OK.
  xdotool key Tab
  sleep 0.2
  xdotool key Down Down
  sleep 0.2
  xdotool key Return
  ended_within "$dialog" 10 || true
  stored=$(wine reg query 'HKCU\Software\kolra' /v Family 2>/dev/null | tr -d '\r' |
    awk '$1 == "Family" { print $3 }')
  [ "$ended" = 0 ] && [ "$stored" = oval ] && break
  echo "note: /c try $attempt ended with $ended and stored \"$stored\""
done
[ "$ended" = 0 ] && [ "$stored" = oval ] && pass "/c stores the starting family Oval" ||
  fail "/c ended with $ended and stored family \"$stored\""
# The Pixel family's figures of the first seconds are all within its picture after 100000
# steps; the Oval family's are mostly elsewhere.
"$render" --fullscreen --size 1024x768 --steps 100000 --png "$scratch/pixel-family.png"
$convert "$scratch/pixel-family.png" -fill white +opaque black "$scratch/pixel-mask.png"
within() {
  local shot=$1 all inside
  all=$(drawn "$shot")
  inside=$($convert "$shot" -fill white +opaque black "$scratch/pixel-mask.png" \
    -compose multiply -composite -colorspace gray -format '%[fx:mean]' info:)
  awk -v a="$all" -v i="$inside" 'BEGIN { printf "%.3f", (a > 0 ? i / a : 0) }'
}
pixel_within=$(within "$scratch/saver-pixel.png")
start "$app/kolra.scr" /s
saver=$started
sleep 3
check_full_screen "kolra.scr /s with Oval stored" saver-oval
xdotool key a
ended_within "$saver" 10 || true
oval_within=$(within "$scratch/saver-oval.png")
at_least "$pixel_within" 0.98 && ! at_least "$oval_within" 0.8 &&
  pass "/s starts with the stored family (share within the Pixel family's picture: $pixel_within before, $oval_within with Oval)" ||
  fail "/s does not start with the stored family (within the Pixel family's picture: $pixel_within before, $oval_within with Oval)"

echo "$failures failed"
[ "$failures" -eq 0 ]
