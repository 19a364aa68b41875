#!/bin/sh
# Generates the benchmark stories (once per generator build) and runs every
# benchmark and the peak-memory measurement. Usage: run_bench.sh [BUILD_DIR]
# BENCH_REPETITIONS (default 5) sets how often each benchmark is repeated;
# the tables use the medians.
set -e
BUILD=${1:-build-bench}
BIN=$BUILD/bench
STORIES=$BUILD/stories
REPS=${BENCH_REPETITIONS:-5}
mkdir -p "$STORIES"

story() {
    name=$1
    shift
    if [ ! -f "$STORIES/$name" ] || [ "$BIN/qkn_storygen" -nt "$STORIES/$name" ]; then
        "$BIN/qkn_storygen" "$@" -o "$STORIES/$name"
    fi
}
story story-1MB.qkn --size 1000000
story story-10MB.qkn --size 10000000
story story-100MB.qkn --size 100000000
story story-100k-pages.qkn --pages 100000

export QKN_BENCH_STORIES="$STORIES"
export QT_QPA_PLATFORM=offscreen
FLAGS="--benchmark_repetitions=$REPS --benchmark_enable_random_interleaving=true \
--benchmark_report_aggregates_only=true"

echo "== load + parse, key selection"
"$BIN/qkn_bench_core" $FLAGS
echo "== drawing"
"$BIN/qkn_bench_draw" $FLAGS
echo "== pictures: a page of 200 image lines"
"$BIN/qkn_bench_pictures" $FLAGS
echo "== window: key release, start-up"
"$BIN/qkn_bench_window" $FLAGS
echo "== window: zoom"
"$BIN/qkn_bench_zoom" $FLAGS

echo "== peak memory loading story-100MB.qkn (/usr/bin/time -v)"
size=$(wc -c <"$STORIES/story-100MB.qkn")
peak() {
    /usr/bin/time -v "$BIN/qkn_loadpeak" "$@" 2>&1 >/dev/null |
        sed -n 's/.*Maximum resident set size (kbytes): *//p'
}
base=$(peak none)
ref=$(peak reference "$STORIES/story-100MB.qkn")
ours=$(peak ours "$STORIES/story-100MB.qkn")
echo
echo "| program | peak RSS | peak / file size | goal | met |"
echo "|---|---|---|---|---|"
awk -v size="$size" -v base="$base" -v ref="$ref" -v ours="$ours" 'BEGIN {
    mb = 1000000
    printf "| nothing loaded | %.1f MB | | | |\n", base * 1024 / mb
    printf "| reference (one string per line) | %.1f MB | %.2fx | | |\n", ref * 1024 / mb, ref * 1024 / size
    r = ours * 1024 / size
    printf "| ours (CreateQKNFile) | %.1f MB | %.2fx | < 2x | %s |\n", ours * 1024 / mb, r, r < 2 ? "yes" : "NO"
    printf "\nfile size %.1f MB\n", size / mb
}'

# The author tools against loading the same story: wall time and peak memory
# of one run each (the best of three), beside qkn_loadpeak's load.
echo
echo "== author tools: --dump, --check, --graph against loading (best of 3)"
VIEWER=$BUILD/qkn-viewer
measure() {
    best_t=
    best_m=
    for _ in 1 2 3; do
        out=$(/usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null | tail -1)
        t=${out% *}
        m=${out#* }
        if [ -z "$best_t" ] || awk -v a="$t" -v b="$best_t" 'BEGIN { exit !(a < b) }'; then
            best_t=$t
        fi
        if [ -z "$best_m" ] || [ "$m" -lt "$best_m" ]; then
            best_m=$m
        fi
    done
    echo "$best_t $best_m"
}
echo "| story | mode | time | time / load | peak RSS | peak / file size | goal | met |"
echo "|---|---|---|---|---|---|---|---|"
for name in story-100MB.qkn story-100k-pages.qkn; do
    file=$STORIES/$name
    size=$(wc -c <"$file")
    load=$(measure "$BIN/qkn_loadpeak" ours "$file")
    for mode in --dump --check --graph; do
        r=$(measure "$VIEWER" "$mode" "$file")
        awk -v name="$name" -v mode="$mode" -v load="$load" -v r="$r" -v size="$size" 'BEGIN {
            split(load, l, " "); split(r, x, " ")
            tr = x[1] / (l[1] > 0 ? l[1] : 0.01); mr = x[2] * 1024 / size
            printf "| %s | %s | %.2f s | %.2fx | %.1f MB | %.2fx | < 3x, < 2x | %s |\n",
                name, mode, x[1], tr, x[2] * 1024 / 1000000, mr, (tr < 3 && mr < 2) ? "yes" : "NO"
        }'
    done
done
