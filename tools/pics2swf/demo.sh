#!/usr/bin/env bash
# pics2swf on the sample pictures: writes OUT_DIR/pics2swf-sample.swf.
# Arguments: BUILD_DIR SAMPLE_DIR OUT_DIR
set -euo pipefail
build="$1" sample="$2" out="$3"
tool="$build/tools/pics2swf/pics2swf"
[[ -x "$tool" ]] || { echo "pics2swf is not built in $build" >&2; exit 1; }
shopt -s nullglob
pictures=("$sample"/*.jpg "$sample"/*.jpeg)
if ((${#pictures[@]} == 0)); then echo "no JPEG pictures in $sample"; exit 0; fi
mkdir -p "$out"
"$tool" -o "$out/pics2swf-sample.swf" -s 640x480 -r 1 "${pictures[@]}"
