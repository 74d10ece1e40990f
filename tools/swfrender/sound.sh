#!/usr/bin/env bash
# swfrender --wav on movies with a streamed MP3 track (made by pics2swf from an MP3 that
# ffmpeg encodes, and a show trevolt-build makes with a sound track): the WAV lasts the
# movie's frames, is not silent while the track plays, and matches what ffmpeg extracts
# from the same movie and decodes, after aligning the decoders' delays.
set -euo pipefail
swfrender="$1" pics2swf="$2" trevolt_build="$3"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
/usr/bin/convert-im6.q16 -size 64x48 xc:'#3060c0' "$dir/a.jpg"
/usr/bin/convert-im6.q16 -size 64x48 xc:'#c06030' "$dir/b.jpg"

# check MOVIE FPS CASE [FROM TO]: the track must sound from FROM to TO seconds (the whole
# movie when not given).
check() {
    local movie="$1" fps="$2" case="$3" from="${4:-0}" to="${5:-0}"
    local frames out
    frames="$(/usr/bin/python3 - "$movie" <<'EOF'
import sys, zlib
data = open(sys.argv[1], 'rb').read()
body = zlib.decompress(data[8:]) if data[:1] == b'C' else data[8:]
bits = body[0] >> 3
at = (5 + 4 * bits + 7) // 8
print(int.from_bytes(body[at + 2:at + 4], 'little'))
EOF
)"
    out="$("$swfrender" "$movie" --wav "$dir/ours.wav" --ticks "$frames")"
    [[ "$out" == "{\"frame\": $((frames - 1)),"* ]] || { echo "$case: unexpected $out"; exit 1; }
    ffmpeg -v error -y -i "$movie" -vn -ac 2 -ar 44100 -f s16le "$dir/ref.raw"
    /usr/bin/python3 - "$dir/ours.wav" "$dir/ref.raw" "$frames" "$fps" "$case" "$from" "$to" <<'EOF'
import sys, wave
import numpy as np
ours_path, ref_path, frames, fps, case = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4]), sys.argv[5]
begin, sounding = int(float(sys.argv[6]) * 44100), float(sys.argv[7])
w = wave.open(ours_path)
assert (w.getframerate(), w.getnchannels(), w.getsampwidth()) == (44100, 2, 2), case
ours = np.frombuffer(w.readframes(w.getnframes()), dtype=np.int16).reshape(-1, 2).astype(float)
ref = np.fromfile(ref_path, dtype=np.int16).reshape(-1, 2).astype(float)
per_frame = 44100 / fps
movie = frames * per_frame
assert abs(len(ours) - movie) <= per_frame, f"{case}: {len(ours)} samples for a movie of {movie}"
assert abs(len(ref) - movie) <= 2 * per_frame, f"{case}: ffmpeg decodes {len(ref)} samples, movie {movie}"
end = int(sounding * 44100) if sounding else len(ours)
quiet = [i for i in range(begin, min(end, len(ours)) - 4410, 4410) if np.sqrt(np.mean(ours[i:i + 4410] ** 2)) < 1000]
assert not quiet, f"{case}: silent from sample {quiet[0]}"
# Align on the middle second, then compare the whole overlap.
h = (begin + min(end, len(ours))) // 2
mid = ours[h - 4096:h + 4096, 0]
best = max(range(-6000, 6001), key=lambda lag: np.dot(mid, ref[h - 4096 + lag:h + 4096 + lag, 0]))
a = ours[max(0, -best):]
b = ref[max(0, best):]
n = min(len(a), len(b), end) - 2000
a, b = a[begin + 1000:n], b[begin + 1000:n]
for ch in (0, 1):
    corr = np.dot(a[:, ch], b[:, ch]) / np.sqrt(np.dot(a[:, ch], a[:, ch]) * np.dot(b[:, ch], b[:, ch]))
    assert corr > 0.98, f"{case}: channel {ch} correlates {corr:.3f} with ffmpeg's (lag {best})"
print(f"{case}: {len(ours)} samples, lag {best}")
EOF
}

# rate channels fps
for c in "44100 2 12" "22050 1 25"; do
    read -r rate channels fps <<<"$c"
    ffmpeg -v error -y -f lavfi -i "aevalsrc=0.4*sin(2*PI*(220+300*t)*t)|0.3*sin(2*PI*330*t):s=$rate:d=2.3" \
        -ac "$channels" -ar "$rate" -c:a libmp3lame -b:a 64k "$dir/s.mp3"
    "$pics2swf" -o "$dir/m.swf" -r "$fps" --mp3 "$dir/s.mp3" "$dir/a.jpg" "$dir/b.jpg" >/dev/null
    check "$dir/m.swf" "$fps" "$c"
done

# A show built once through: three one-second slides after half-second fades; the track
# starts with the show's second frame and is cut at its length (four and a half seconds).
# At the show's 11,025 Hz, 30 fps leave most frames' share without a whole MP3 frame.
ffmpeg -v error -y -f lavfi -i "aevalsrc=0.4*sin(2*PI*(220+200*t)*t)|0.3*sin(2*PI*330*t):s=44100:d=8" \
    -c:a libmp3lame -b:a 128k "$dir/track.mp3"
for fps in 12 30; do
    "$trevolt_build" --size 64x48 --fps "$fps" --seconds 1 --transition Fade:500 --no-loop --sound "$dir/track.mp3" \
        "$dir/a.jpg" "$dir/b.jpg" "$dir/a.jpg" -o "$dir/show.swf" >/dev/null 2>&1
    check "$dir/show.swf" "$fps" "trevolt-build show at $fps fps" 0.2 4.4
done
echo "swfrender --wav: ok"
