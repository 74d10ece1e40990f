#!/usr/bin/env bash
# swfrender on a sample movie: the JSON it prints, the picture's size (read by ImageMagick)
# and the colour of a shape; a bad size and a missing movie fail with a message.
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
if "$swfrender" "$dir/none.swf" -o "$dir/d.png" 2>"$dir/err"; then echo "missing movie accepted"; exit 1; fi
grep -q "cannot open" "$dir/err"
echo "swfrender: ok"
