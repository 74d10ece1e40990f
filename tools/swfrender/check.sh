#!/usr/bin/env bash
# swfrender on a sample movie: the JSON it prints, the picture's size (read by ImageMagick)
# and the colour of a shape; a bad size and a missing movie fail with a message; a stage
# too large to draw whole is scaled down.
set -euo pipefail
swfrender="$1" movie="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
out="$("$swfrender" "$movie" -o "$dir/a.png" --ticks 3)"
[[ "$out" == '{"frame": 0, "width": 240, "height": 200}' ]] || { echo "unexpected: $out"; exit 1; }
[[ "$(/usr/bin/convert-im6.q16 "$dir/a.png" -format '%w %h %[pixel:p{60,40}]' info:)" == "240 200 srgb(200,30,30)" ]] || exit 1
out="$("$swfrender" "$movie" -o "$dir/b.png" --size 480x200)"
[[ "$out" == '{"frame": 0, "width": 480, "height": 200}' ]] || { echo "unexpected: $out"; exit 1; }
if "$swfrender" "$movie" -o "$dir/c.png" --size 0x5 2>/dev/null; then echo "bad size accepted"; exit 1; fi
# A movie's header asking for a stage of 16384 x 100 pixels: drawn at 4096 x 25, with a line.
printf '\x46\x57\x53\x08\x19\x00\x00\x00\xa0\x00\x00\x28\x00\x00\x00\x00\x00\x3e\x80\x00\x0c\x01\x00\x00\x00' >"$dir/wide.swf"
out="$("$swfrender" "$dir/wide.swf" -o "$dir/e.png" 2>"$dir/err")"
[[ "$out" == '{"frame": 0, "width": 4096, "height": 25}' ]] || { echo "unexpected: $out"; exit 1; }
grep -q "larger than 4096 pixels a side; drawn at 4096 x 25" "$dir/err"
if "$swfrender" "$dir/none.swf" -o "$dir/d.png" 2>"$dir/err"; then echo "missing movie accepted"; exit 1; fi
grep -q "cannot open" "$dir/err"
echo "swfrender: ok"
