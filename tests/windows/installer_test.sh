#!/usr/bin/env bash
# The Windows installer under Wine, in a Wine prefix of its own made afresh: /S installs the
# programs in Program Files, kolra.scr in the system folder where the display settings find
# screensavers, and the Start-menu entries of both builds, and registers the uninstaller; the
# uninstaller's /S takes every file and registry entry away again, so that the prefix's files
# are as they were before. The portable zip holds the same programs.
#   installer_test.sh INSTALLER ZIP PREFIX
# Exits 77 (skipped) when the installer is not built or Wine is not installed.
set -uo pipefail
installer=${1:?usage: installer_test.sh INSTALLER ZIP PREFIX}
zip=${2:?}
prefix=${3:?}
if [ ! -f "$installer" ] || [ ! -f "$zip" ]; then
  echo "skipped: no $installer or $zip (the windows preset is not packed: cpack --preset windows)"
  exit 77
fi
command -v wine >/dev/null || { echo "skipped: Wine (wine) is not installed"; exit 77; }
rm -rf "$prefix" "$prefix.lock"
# under_wine.sh makes the prefix and starts its server.
bash "$(dirname "$0")/under_wine.sh" "$prefix" true || exit 1
export WINEPREFIX=$prefix WINEDEBUG=-all

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

drive=$prefix/drive_c
# The prefix's files, but for the temporary folders that Wine and any installer use.
files() { (cd "$drive" && find . -path '*/[Tt]emp' -prune -o -print | sort); }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\kolra'
before=$(files)

wine "$installer" /S
status=$?
app="$drive/Program Files/kolra"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/kolra"
[ "$status" -eq 0 ] && pass "the installer's /S ends with 0" || fail "the installer ended with $status"
missing=()
for file in "$app/kolra.exe" "$app/kolra-fullscreen.exe" "$app/kolra-render.exe" \
  "$app/kolra.scr" "$app/Uninstall.exe" "$drive/windows/system32/kolra.scr" \
  "$menu/kolra.lnk" "$menu/kolra full screen.lnk"; do
  [ -f "$file" ] || missing+=("${file#"$drive"/}")
done
[ ${#missing[@]} -eq 0 ] && pass "it installs the programs, the system folder's kolra.scr and the Start menu" ||
  fail "not installed: ${missing[*]}"
cmp -s "$app/kolra.scr" "$drive/windows/system32/kolra.scr" &&
  pass "the system folder's kolra.scr is the installed one" || fail "system32/kolra.scr differs"
wine reg query "$uninstall_key" >/dev/null 2>&1 && pass "the uninstaller is registered" ||
  fail "no uninstall entry $uninstall_key"
(cd "$app" && timeout 20 wine "$app/kolra-render.exe" --steps 10 --trace >"$prefix.trace")
out=$(head -n 1 "$prefix.trace")
rm -f "$prefix.trace"
[ "$out" = "title Travendel" ] && pass "the installed kolra-render.exe runs" ||
  fail "the installed kolra-render.exe printed \"$out\""

wine "$app/Uninstall.exe" /S
status=$?
# The uninstaller copies itself away and carries on from there: wait for it.
for _ in $(seq 100); do
  [ -e "$app" ] || break
  sleep 0.2
done
wineserver -w
[ "$status" -eq 0 ] && pass "the uninstaller's /S ends with 0" || fail "the uninstaller ended with $status"
left=$(diff <(echo "$before") <(files) | sed -n 's/^> //p')
[ -z "$left" ] && pass "uninstalling leaves no file behind" || fail "files left: $left"
keys=()
for key in "$uninstall_key" 'HKLM\Software\kolra' 'HKCU\Software\kolra'; do
  wine reg query "$key" >/dev/null 2>&1 && keys+=("$key")
done
[ ${#keys[@]} -eq 0 ] && pass "uninstalling leaves no registry key of kolra's" ||
  fail "registry keys left: ${keys[*]}"

listed=$(unzip -Z1 "$zip" | sed 's|^[^/]*/||' | sort | tr '\n' ' ')
[ "$listed" = "COPYRIGHT.txt kolra-fullscreen.exe kolra-render.exe kolra.exe kolra.scr " ] &&
  pass "the zip holds the programs ($listed)" || fail "the zip holds: $listed"

echo "$failures failed"
[ "$failures" -eq 0 ]
