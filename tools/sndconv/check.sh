#!/usr/bin/env bash
# Checks sndconv against sox's and ffprobe's view of what it writes, and its refusals.
# Usage: check.sh BUILD_DIR SAMPLE_DIR OUT_DIR
set -uo pipefail
tool="$1/tools/sndconv/sndconv" samples="$2" out="$3"
mkdir -p "$out"
fail=0
expect() {  # expect NAME WANTED-EXIT PATTERN-IN-OUTPUT -- command...
    local name="$1" want="$2" pattern="$3"
    shift 4
    local text status
    text="$("$@" 2>&1)"
    status=$?
    if [[ $status != "$want" ]] || ! grep -q -- "$pattern" <<<"$text"; then
        echo "FAIL $name: exit $status, output: $text"
        fail=1
    else
        echo "ok   $name"
    fi
}
expect "missing input" 1 "does not exist" -- "$tool" --info "$out/missing.wav"
expect "unsupported type" 1 "not supported" -- "$tool" --info "$samples/chime.wav.txt"
expect "bad output type" 2 "usage" -- "$tool" "$samples/chime.wav" "$out/x.ogg"
expect "bad rate" 1 "bad rate" -- "$tool" "$samples/chime.wav" "$out/x.wav" -r 5
expect "bad option" 2 "usage" -- "$tool" "$samples/chime.wav" "$out/x.wav" -q 1
expect "wav" 0 "22050 Hz, 1 channel" -- "$tool" "$samples/chime.wav" "$out/c.wav" -r 22050 -c 1
expect "sox reads the wav" 0 "^22050 1 33075$" -- bash -c "echo \$(/usr/bin/soxi -r '$out/c.wav') \$(/usr/bin/soxi -c '$out/c.wav') \$(/usr/bin/soxi -s '$out/c.wav')"
expect "mp3" 0 "44100 Hz, 2 channel" -- "$tool" "$samples/chime.wav" "$out/c.mp3" -r 44100 -b 160
expect "ffprobe reads the mp3" 0 "^44100,2,160000$" -- /usr/bin/ffprobe -v error -show_entries stream=sample_rate,channels,bit_rate -of csv=p=0 "$out/c.mp3"
/usr/bin/ffmpeg -v error -y -f lavfi -i sine=f=440:d=2 -ac 2 -c:a wmav2 "$out/w.wma"
expect "wma info" 0 "rate: 44100 Hz" -- "$tool" --info "$out/w.wma"
expect "wma to wav" 0 "22050 Hz, 2 channel" -- "$tool" "$out/w.wma" "$out/w.wav" -r 22050
# Malformed files that exist name their real cause, never "does not exist".
/usr/bin/sox -n -r 8000 -c 1 -b 16 "$out/twelve.wav" synth 0.1 sine 440
printf '\x0c' | dd of="$out/twelve.wav" bs=1 seek=34 conv=notrunc status=none  # 12 bits per sample
expect "12-bit wav" 1 "format is not supported" -- "$tool" --info "$out/twelve.wav"
/usr/bin/python3 -c "import random, sys; random.seed(5); sys.stdout.buffer.write(bytes(random.getrandbits(8) for _ in range(5000)))" >"$out/junk.bin"
for ext in wav wma; do
    cp "$out/junk.bin" "$out/junk.$ext"
    expect "random bytes as .$ext" 1 "format is incorrect" -- "$tool" --info "$out/junk.$ext"
done
echo "just some text" >"$out/text.mp3"
expect "text as .mp3" 1 "format is incorrect" -- "$tool" --info "$out/text.mp3"
# A WAV streamed to a pipe has no sizes in its header; it reads to its end.
/usr/bin/ffmpeg -v error -f lavfi -i sine=f=440:d=0.5:r=8000 -f wav - | cat >"$out/piped.wav"
expect "wav streamed to a pipe" 0 "frames: 4000" -- "$tool" --info "$out/piped.wav"
# Writes go to "<name>.XXXXXX" and are renamed into place; nothing else may be left.
[[ -z "$(find "$out" -name '*.??????')" ]] || { echo "FAIL temporary files left"; fail=1; }
exit $fail
