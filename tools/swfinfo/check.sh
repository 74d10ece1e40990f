#!/usr/bin/env bash
# swfinfo's header against ffprobe and swf-parser, for movies made by FFmpeg and by our
# writer, plain and compressed (also with bytes after the zlib stream).
set -euo pipefail
swfinfo="$1" pics2swf="$2" root="$3"
rig="$root/tests/conformance"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

/usr/bin/ffmpeg -v error -y -f lavfi -i testsrc=d=1 -f lavfi -i sine=d=1 -c:v mjpeg -c:a libmp3lame "$dir/ffmpeg.swf"
"$pics2swf" -o "$dir/ours.swf" -r 12 "$root"/resources/sample/pics2swf-*.jpg >/dev/null

# Compressed forms, made with Python's zlib.
for base in ffmpeg ours; do
  /usr/bin/python3 - "$dir/$base.swf" "$dir/$base-cws.swf" "$dir/$base-cws-trailing.swf" <<'PY'
import sys, zlib
data = open(sys.argv[1], 'rb').read()
cws = b'CWS' + data[3:8] + zlib.compress(data[8:])
open(sys.argv[2], 'wb').write(cws)
open(sys.argv[3], 'wb').write(cws + b'trailing bytes after the stream')
PY
done

header() { "$swfinfo" "$1" | head -1; }
for base in ffmpeg ours; do
  plain="$(header "$dir/$base.swf")"
  # The header as swf-parser reads it.
  expected="$(cd "$rig" && node -e '
    import("swf-parser").then((m) => {
      const h = m.parseSwf(require("fs").readFileSync(process.argv[1])).header;
      const w = (h.frameSize.xMax - h.frameSize.xMin) / 20, hh = (h.frameSize.yMax - h.frameSize.yMin) / 20;
      console.log(JSON.stringify({signature: "FWS", version: h.swfVersion, width: w, height: hh,
                                  frameRate: h.frameRate.epsilons / 256, frameCount: h.frameCount}).replace(/,"/g, ", \"").replace(/":/g, "\": "));
    });' "$dir/$base.swf")"
  if [[ "$plain" != "$expected" ]]; then echo "$base: swfinfo $plain, swf-parser $expected" >&2; exit 1; fi
  for form in cws cws-trailing; do
    got="$(header "$dir/$base-$form.swf")"
    if [[ "$got" != "${expected/FWS/CWS}" ]]; then echo "$base-$form: $got" >&2; exit 1; fi
  done
  # ffprobe sees the same picture size and rate in the movie's video stream.
  probe="$(/usr/bin/ffprobe -v error -select_streams v:0 -show_entries stream=width,height,r_frame_rate -of csv=p=0 "$dir/$base.swf")"
  w="$(sed -E 's/.*"width": ([0-9.]+).*/\1/' <<<"$plain")"; h="$(sed -E 's/.*"height": ([0-9.]+).*/\1/' <<<"$plain")"
  r="$(sed -E 's/.*"frameRate": ([0-9.]+).*/\1/' <<<"$plain")"
  IFS=, read -r pw ph prate <<<"$probe"
  [[ "$pw" == "${w%.*}" && "$ph" == "${h%.*}" ]] || { echo "$base: ffprobe $probe, swfinfo $plain" >&2; exit 1; }
  [[ "$(awk -F/ '{print $1/$2}' <<<"$prate")" == "$r" ]] || { echo "$base: rate $prate vs $r" >&2; exit 1; }
  # One line per tag, ending with End.
  "$swfinfo" "$dir/$base.swf" | tail -1 | grep -qx '0 End 0'
done
# Not a movie.
echo "plain text" > "$dir/text.swf"
if "$swfinfo" "$dir/text.swf" 2>"$dir/err"; then exit 1; fi
grep -q "Not a SWF file" "$dir/err"
echo "swfinfo checks passed"
