#!/bin/bash
# Rewrites the seed corpus of the show file's fuzz entry point: the every-record show and
# template the tests build, shows of times, sizes and counts at and past what a movie holds,
# shows of five older builds, the sample template of trvmake's test and an empty show.
# make_corpus.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
corpus="$here/corpus"
mkdir -p "$corpus"
TREVOLT_WRITE_CORPUS="$corpus" "$build/document/document_tests" --gtest_filter='RichShow.*:ShowFile.TimesAndSizes*'
TREVOLT_WRITE_CORPUS="$corpus" "$build/document/json/document_json_tests" --gtest_filter='OldShows.Every*:OldShows.NewerBuilds*'
"$build/tools/trvmake/trvmake" "$here/../../tools/trvmake/sample.json" -o "$corpus/sample.trt"
empty=$(mktemp)
trap 'rm -f "$empty"' EXIT
echo '{}' > "$empty"
"$build/tools/trvmake/trvmake" "$empty" -o "$corpus/empty.trv"
