#!/usr/bin/env bash
# swfrender on a sample movie: the JSON it prints and nothing on stderr, the picture's size
# (read by ImageMagick) and the colour of a shape; a bad size and a missing movie fail with a
# message; a stage too large to draw whole is scaled down; the lines a movie traces.
set -euo pipefail
swfrender="$1" movie="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
# A movie that says nothing leaves stderr empty, also where no runtime folder is set.
out="$(env -u XDG_RUNTIME_DIR "$swfrender" "$movie" -o "$dir/a.png" --ticks 3 2>"$dir/err")"
[[ "$out" == '{"frame": 0, "width": 240, "height": 200}' ]] || { echo "unexpected: $out"; exit 1; }
[[ ! -s "$dir/err" ]] || { echo "unexpected on stderr: $(cat "$dir/err")"; exit 1; }
[[ "$(/usr/bin/convert-im6.q16 "$dir/a.png" -format '%w %h %[pixel:p{60,40}]' info:)" == "240 200 srgb(200,30,30)" ]] || exit 1
out="$("$swfrender" "$movie" -o "$dir/b.png" --size 480x200)"
[[ "$out" == '{"frame": 0, "width": 480, "height": 200}' ]] || { echo "unexpected: $out"; exit 1; }
if "$swfrender" "$movie" -o "$dir/c.png" --size 0x5 2>/dev/null; then echo "bad size accepted"; exit 1; fi
# A movie whose first frame traces 0 to 299: --trace prints every line on stdout, before the
# JSON line; without it stdout holds only the JSON line.
/usr/bin/python3 - "$dir/trace.swf" <<'EOF'
import struct, sys
def push(*items):
    body = b"".join(b"\0" + i.encode() + b"\0" if isinstance(i, str) else b"\7" + struct.pack("<i", i) for i in items)
    return b"\x96" + struct.pack("<H", len(body)) + body
start = push("i", 0) + b"\x1d"  # i = 0
# trace(i); i = i + 1; if (i < 300) again
loop = push("i") + b"\x1c\x26" + push("i", "i") + b"\x1c\x50\x1d" + push("i") + b"\x1c" + push(300) + b"\x48"
code = start + loop + b"\x9d\x02\x00" + struct.pack("<h", -(len(loop) + 5)) + b"\x07\x00"
stage = "01010" + "".join(format(v, "010b") for v in (0, 400, 0, 400)) + "000"  # 20 x 20 pixels
head = int(stage, 2).to_bytes(6, "big") + struct.pack("<HH", 12 << 8, 1)
tags = struct.pack("<HI", (12 << 6) | 63, len(code)) + code + struct.pack("<H", 1 << 6) + b"\0\0"
open(sys.argv[1], "wb").write(b"FWS\x08" + struct.pack("<I", 8 + len(head) + len(tags)) + head + tags)
EOF
out="$("$swfrender" "$dir/trace.swf" -o "$dir/t.png" --trace)"
expected="$(seq 0 299; echo '{"frame": 0, "width": 20, "height": 20}')"
[[ "$out" == "$expected" ]] || { echo "unexpected trace: $(head -3 <<<"$out") ... $(tail -2 <<<"$out")"; exit 1; }
out="$("$swfrender" "$dir/trace.swf" -o "$dir/t.png" 2>/dev/null)"
[[ "$out" == '{"frame": 0, "width": 20, "height": 20}' ]] || { echo "unexpected without --trace: $out"; exit 1; }
# A movie's header asking for a stage of 16384 x 100 pixels: drawn at 4096 x 25, with a line.
printf '\x46\x57\x53\x08\x19\x00\x00\x00\xa0\x00\x00\x28\x00\x00\x00\x00\x00\x3e\x80\x00\x0c\x01\x00\x00\x00' >"$dir/wide.swf"
out="$("$swfrender" "$dir/wide.swf" -o "$dir/e.png" 2>"$dir/err")"
[[ "$out" == '{"frame": 0, "width": 4096, "height": 25}' ]] || { echo "unexpected: $out"; exit 1; }
grep -q "larger than 4096 pixels a side; drawn at 4096 x 25" "$dir/err"
if "$swfrender" "$dir/none.swf" -o "$dir/d.png" 2>"$dir/err"; then echo "missing movie accepted"; exit 1; fi
grep -q "cannot open" "$dir/err"
echo "swfrender: ok"
