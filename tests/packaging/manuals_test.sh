#!/usr/bin/env bash
# The manual pages and the README say what the programs' --help says: the same options and
# the same exit statuses, for kolra-render and for kolra. And kolra --help and --version
# print and end with status 0 without opening anything, even where no display answers.
#   usage: manuals_test.sh SOURCE_DIR KOLRA KOLRA_RENDER
set -uo pipefail
source_dir=$1
kolra=$2
render=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Long options of --help: the first column of its lines that start with "  --".
help_options() {
  awk '/^  --/ { line = substr($0, 3); sub(/  .*/, "", line); print line }' |
    grep -oE -- '--[a-z][a-z-]*' | sort -u
}
# Statuses of a sentence "Exit status: 0 when ...; 1 when ...; 2 for ...", to its blank line.
help_statuses() {
  awk '/^Exit status:/ { on = 1 } on && /^$/ { on = 0 } on' | tr '\n' ' ' |
    grep -oE '(status:|;) [0-9]+ ' | grep -oE '[0-9]+' | sort -un
}
# Options of a manual page: the tags of its .TP paragraphs that are options.
man_options() {
  awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }' "$1" | sed 's/\\-/-/g' |
    grep -E '^\.B[IR]? --' | grep -oE -- '--[a-z][a-z-]*' | sort -u
}
# Statuses of its EXIT STATUS section: the .B tags of its .TP paragraphs.
man_statuses() {
  awk '/^\.SH/ { on = ($0 ~ /EXIT STATUS/) } on && tag { print; tag = 0 } on && /^\.TP/ { tag = 1 }' \
    "$1" | sed -n 's/^\.B \([0-9]*\)$/\1/p' | sort -un
}
# The README section that starts with this heading.
readme_section() {
  awk -v heading="$1" '/^## / { on = ($0 == heading) } on' "$source_dir/README.md"
}
# Options in the first column of a section's table.
table_options() {
  grep -E '^\| `--' | cut -d'|' -f2 | grep -oE -- '--[a-z][a-z-]*' | sort -u
}
same() {  # what, expected, got
  [ "$2" = "$3" ] || fail "$1: $(tr '\n' ' ' <<< "$3")instead of $(tr '\n' ' ' <<< "$2")"
}

render_help=$("$render" --help) || fail "kolra-render --help ended with status $?"
render_man=$source_dir/packaging/kolra-render.1.in
[ "$(help_options <<< "$render_help" | wc -l)" -ge 8 ] || fail "kolra-render --help lists no options"
same "kolra-render(1)'s options" "$(help_options <<< "$render_help")" "$(man_options "$render_man")"
same "kolra-render(1)'s exit statuses" "$(help_statuses <<< "$render_help")" \
  "$(man_statuses "$render_man")"
section=$(readme_section "## Stills, clips and traces: kolra-render")
same "the README's kolra-render options" "$(help_options <<< "$render_help" | grep -vx -- --help)" \
  "$(table_options <<< "$section")"
same "the README's kolra-render exit statuses" "$(help_statuses <<< "$render_help")" \
  "$(help_statuses <<< "$section")"

# kolra answers --help and --version where it could open nothing: a display nobody serves,
# no terminal. Opening anything there would fail with another status.
kolra_help=$(env -i PATH="$PATH" DISPLAY=:7199 "$kolra" --help < /dev/null)
status=$?
[ "$status" -eq 0 ] || fail "kolra --help ended with status $status"
grep -q '^usage: kolra' <<< "$kolra_help" || fail "kolra --help printed no usage"
version=$(env -i PATH="$PATH" DISPLAY=:7199 "$kolra" --version < /dev/null)
status=$?
[ "$status" -eq 0 ] || fail "kolra --version ended with status $status"
[[ "$version" =~ ^kolra\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "kolra --version printed '$version'"
kolra_man=$source_dir/packaging/kolra.6.in
[ "$(help_options <<< "$kolra_help" | wc -l)" -ge 6 ] || fail "kolra --help lists no options"
grep -q "kolra @PROJECT_VERSION@" "$kolra_man" || fail "kolra(6) does not carry the version"
same "kolra(6)'s options" "$(help_options <<< "$kolra_help")" "$(man_options "$kolra_man")"
same "kolra(6)'s exit statuses" "$(help_statuses <<< "$kolra_help")" \
  "$(man_statuses "$kolra_man")"
same "the README's screensaver options" \
  "$(help_options <<< "$kolra_help" | grep -vxE -- '--help|--version')" \
  "$(readme_section "## As a screensaver" | table_options)"
for asked in "kolra --help" "kolra --version"; do
  grep -qF -- "\`$asked\`" "$source_dir/README.md" || fail "the README does not mention $asked"
done

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "the manual pages and the README list the options and exit statuses --help lists"
