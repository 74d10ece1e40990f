#!/usr/bin/env bash
# Runs sndconv on the bundled sample sound: prints its format, converts it to 22,050 Hz mono
# WAV and to MP3, and prints what came out.
# Usage: demo.sh BUILD_DIR SAMPLE_DIR OUT_DIR
set -euo pipefail
build="$1" samples="$2" out="$3"
tool="$build/tools/sndconv/sndconv"
mkdir -p "$out"
"$tool" --info "$samples/chime.wav"
"$tool" "$samples/chime.wav" "$out/chime-22k-mono.wav" -r 22050 -c 1
"$tool" --info "$out/chime-22k-mono.wav"
"$tool" "$samples/chime.wav" "$out/chime.mp3" -b 96
"$tool" --info "$out/chime.mp3"
