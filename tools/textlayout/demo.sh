#!/usr/bin/env bash
# textlayout on a mixed-script sample: BUILD_DIR SAMPLE_DIR OUT_DIR
set -euo pipefail
build="$1"
"$build/tools/textlayout/textlayout" --font Arial --size 24 --width 200 "Hello world, this wraps: שלום עולם"
