#!/usr/bin/env bash
# imgconv on the sample pictures: each picture it can read becomes OUT_DIR/<name>.png, and
# its description is printed.
# Arguments: BUILD_DIR SAMPLE_DIR OUT_DIR
set -euo pipefail
build="$1" sample="$2" out="$3"
tool="$build/tools/imgconv/imgconv"
[[ -x "$tool" ]] || { echo "imgconv is not built in $build" >&2; exit 1; }
shopt -s nullglob nocaseglob
pictures=("$sample"/*.png "$sample"/*.bmp "$sample"/*.ico "$sample"/*.gif "$sample"/*.wmf "$sample"/*.jpg "$sample"/*.jpeg)
if ((${#pictures[@]} == 0)); then echo "no pictures in $sample"; exit 0; fi
mkdir -p "$out"
status=0
for picture in "${pictures[@]}"; do
    name=$(basename "$picture")
    echo "== $name"
    if "$tool" --info "$picture" && "$tool" "$picture" "$out/${name%.*}.png"; then
        echo "-> $out/${name%.*}.png"
    else
        status=1
    fi
done
exit $status
