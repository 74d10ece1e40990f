#!/usr/bin/env bash
# swfrender --wav on movies with a streamed MP3 track (made by pics2swf from an MP3 that
# ffmpeg encodes): the WAV lasts the movie's frames, is not silent, and matches what ffmpeg
# extracts from the same movie and decodes, after aligning the decoders' delays.
set -euo pipefail
swfrender="$1" pics2swf="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
/usr/bin/convert-im6.q16 -size 64x48 xc:'#3060c0' "$dir/a.jpg"
/usr/bin/convert-im6.q16 -size 64x48 xc:'#c06030' "$dir/b.jpg"
# rate channels fps
for c in "44100 2 12" "22050 1 25"; do
    read -r rate channels fps <<<"$c"
    ffmpeg -v error -y -f lavfi -i "aevalsrc=0.4*sin(2*PI*(220+300*t)*t)|0.3*sin(2*PI*330*t):s=$rate:d=2.3" \
        -ac "$channels" -ar "$rate" -c:a libmp3lame -b:a 64k "$dir/s.mp3"
    "$pics2swf" -o "$dir/m.swf" -r "$fps" --mp3 "$dir/s.mp3" "$dir/a.jpg" "$dir/b.jpg" >/dev/null
    frames="$(/usr/bin/python3 - "$dir/m.swf" <<'EOF'
import sys, zlib
data = open(sys.argv[1], 'rb').read()
body = zlib.decompress(data[8:]) if data[:1] == b'C' else data[8:]
bits = body[0] >> 3
at = (5 + 4 * bits + 7) // 8
print(int.from_bytes(body[at + 2:at + 4], 'little'))
EOF
)"
    out="$("$swfrender" "$dir/m.swf" --wav "$dir/ours.wav" --ticks "$frames")"
    [[ "$out" == "{\"frame\": $((frames - 1)),"* ]] || { echo "$c: unexpected $out"; exit 1; }
    ffmpeg -v error -y -i "$dir/m.swf" -vn -ac 2 -ar 44100 -f s16le "$dir/ref.raw"
    /usr/bin/python3 - "$dir/ours.wav" "$dir/ref.raw" "$frames" "$fps" "$c" <<'EOF'
import sys, wave
import numpy as np
ours_path, ref_path, frames, fps, case = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4]), sys.argv[5]
w = wave.open(ours_path)
assert (w.getframerate(), w.getnchannels(), w.getsampwidth()) == (44100, 2, 2), case
ours = np.frombuffer(w.readframes(w.getnframes()), dtype=np.int16).reshape(-1, 2).astype(float)
ref = np.fromfile(ref_path, dtype=np.int16).reshape(-1, 2).astype(float)
per_frame = 44100 / fps
movie = frames * per_frame
assert abs(len(ours) - movie) <= per_frame, f"{case}: {len(ours)} samples for a movie of {movie}"
assert abs(len(ref) - movie) <= 2 * per_frame, f"{case}: ffmpeg decodes {len(ref)} samples, movie {movie}"
quiet = [i for i in range(0, len(ours) - 4410, 4410) if np.sqrt(np.mean(ours[i:i + 4410] ** 2)) < 1000]
assert not quiet, f"{case}: silent from sample {quiet[0]}"
# Align on the middle second, then compare the whole overlap.
h = len(ours) // 2
mid = ours[h - 4096:h + 4096, 0]
best = max(range(-3000, 3001), key=lambda lag: np.dot(mid, ref[h - 4096 + lag:h + 4096 + lag, 0]))
a = ours[max(0, -best):]
b = ref[max(0, best):]
n = min(len(a), len(b)) - 2000
a, b = a[1000:n], b[1000:n]
for ch in (0, 1):
    corr = np.dot(a[:, ch], b[:, ch]) / np.sqrt(np.dot(a[:, ch], a[:, ch]) * np.dot(b[:, ch], b[:, ch]))
    assert corr > 0.98, f"{case}: channel {ch} correlates {corr:.3f} with ffmpeg's (lag {best})"
print(f"{case}: {len(ours)} samples, lag {best}")
EOF
done
echo "swfrender --wav: ok"
