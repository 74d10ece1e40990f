#!/usr/bin/env bash
# File to slide now and as it was before the JPEG work, in one session: builds the
# benchmark's whole file-to-slide road at the commit before that work (the parent of
# b3a972b) in a throwaway worktree, then runs it and ours by turns, ROUNDS times each, and
# prints the best of each with the load average.
# Arguments: [BUILD_DIR (default: build)] [ROUNDS (default: 5)]
set -euo pipefail
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
build=$(realpath "${1:-$repo/build}")
rounds=${2:-5}
ours="$build/bench/jpeg/jpeg_bench"
[[ -x $ours ]] || { echo "jpeg_bench is not built in $build" >&2; exit 1; }
before=$(git -C "$repo" rev-parse b3a972b^)
work=$(mktemp -d)
cleanup() {
    git -C "$repo" worktree remove --force "$work/src" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
git -C "$repo" worktree add --quiet --detach "$work/src" "$before"
cp "$repo/bench/jpeg/jpeg_bench.cpp" "$work/src/bench/jpeg/jpeg_bench.cpp"
echo 'target_compile_definitions(jpeg_bench PRIVATE JPEG_BENCH_BEFORE)' >> "$work/src/bench/jpeg/CMakeLists.txt"
cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$work/cmake.log"
cmake --build "$work/build" --target jpeg_bench -j4 > "$work/build.log" ||
    { tail -20 "$work/build.log" >&2; exit 1; }
# CPU time in ms of one benchmark, the best of a run of five repetitions.
best() {
    "$1" --benchmark_filter="^$2\$" --benchmark_repetitions=5 --benchmark_out="$work/times.csv" \
        --benchmark_out_format=csv > /dev/null 2>&1
    awk -F, -v name="\"$2\"" '$1 == name { if (best == "" || $4 < best) best = $4 } END { print best }' \
        "$work/times.csv"
}
then_ms="" now_ms=""
for ((i = 0; i < rounds; ++i)); do
    t=$(best "$work/build/bench/jpeg/jpeg_bench" BM_FileToSlideWhole)
    n=$(best "$ours" BM_FileToSlide)
    [[ -n $t && -n $n ]] || { echo "a benchmark run failed" >&2; exit 1; }
    then_ms=$(awk -v a="$then_ms" -v b="$t" 'BEGIN { print (a == "" || b < a) ? b : a }')
    now_ms=$(awk -v a="$now_ms" -v b="$n" 'BEGIN { print (a == "" || b < a) ? b : a }')
done
echo "file to slide, CPU ms, best of $rounds rounds: before $then_ms, now $now_ms," \
    "$(awk -v a="$then_ms" -v b="$now_ms" 'BEGIN { printf "%.2fx faster", a / b }') (load: $(cut -d' ' -f1-3 /proc/loadavg))"
