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
# Writes go to "<name>.XXXXXX" and are renamed into place; nothing else may be left.
[[ -z "$(find "$out" -name '*.??????')" ]] || { echo "FAIL temporary files left"; fail=1; }
exit $fail
