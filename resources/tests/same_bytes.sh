#!/usr/bin/env bash
# same_bytes.sh RESGEN PYTHON FONT_SCRIPT BUILT_DIR NAMES_SCRIPT UNICODE_DATA: runs the picture
# generator, the font script and the name-table script twice into fresh folders and compares
# every file with the ones the build embedded.
set -euo pipefail
resgen=$1 python=$2 font_script=$3 built=$4 names_script=$5 unicode_data=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for run in one two; do
  "$resgen" "$work/$run"
  mkdir -p "$work/$run/ttf"
  "$python" "$font_script" "$work/$run/ttf/444.ttf"
  mkdir -p "$work/$run/rcz"
  "$python" "$names_script" "$unicode_data" "$work/$run/rcz/490.rcz"
done
status=0
while IFS= read -r file; do
  for run in one two; do
    cmp "$built/$file" "$work/$run/$file" || status=1
  done
done < <(cd "$built" && find . -type f | sort)
count=$(cd "$built" && find . -type f | wc -l)
[[ $count -eq 35 ]] || { echo "expected 35 generated files, found $count"; status=1; }
exit $status
