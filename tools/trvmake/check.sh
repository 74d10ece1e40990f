#!/bin/bash
# trvmake of a JSON show, trvdump of the result and trvmake of that dump: the two show
# files are byte-identical, and the dump shows the values the JSON set.
# check.sh TRVMAKE TRVDUMP JSON
set -euo pipefail
trvmake=$1 trvdump=$2 json=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$trvmake" "$json" -o "$work/first.trv"
"$trvdump" "$work/first.trv" > "$work/first.json"
"$trvmake" "$work/first.json" -o "$work/second.trv"
cmp "$work/first.trv" "$work/second.trv"
grep -q '"description": "Sample template"' "$work/first.json"
grep -q '"label": "Beach at dawn"' "$work/first.json"
# A damaged show is refused with a message and a failure status.
head -c 100 "$work/first.trv" > "$work/cut.trv"
if "$trvdump" "$work/cut.trv" > /dev/null 2> "$work/error.txt"; then
    echo "a cut show was read" >&2
    exit 1
fi
grep -q "damaged or unreadable" "$work/error.txt"
# So is JSON that is not a show.
echo '{"slides": 3}' > "$work/bad.json"
if "$trvmake" "$work/bad.json" -o "$work/bad.trv" 2> /dev/null; then
    echo "bad JSON was written" >&2
    exit 1
fi
test ! -e "$work/bad.trv"
