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
story story-250MB.qkn --size 250000000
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
echo "== window: long pages"
"$BIN/qkn_bench_long_pages" $FLAGS
echo "== start to the first drawing on the screen (Xvfb, openbox)"
sh bench/startup_goal.sh "$BUILD" || [ $? -eq 77 ]

sh bench/memory_goal.sh "$BUILD" "$STORIES"

# The author tools against loading the same story in a process of its own
# (qkn_loadpeak ours): CPU time (user + system) and peak memory over
# BENCH_TOOL_RUNS rounds (default 7), each round running the load and the
# three tools in turn, pinned to the cores in BENCH_TOOL_CPUS (default: the
# last core). Each ratio is taken within a round (tool / that round's load);
# the table gives min, median and max of the measures and of the ratios, and
# judges the goals by the median ratio.
echo
echo "== author tools: --dump, --check, --graph against loading"
VIEWER=$BUILD/qkn-viewer
RUNS=${BENCH_TOOL_RUNS:-7}
CPUS=${BENCH_TOOL_CPUS:-$(($(nproc) - 1))}
PIN=""
command -v taskset >/dev/null && PIN="taskset -c $CPUS"
echo "rounds: $RUNS, cores: ${PIN:-not pinned}"
echo
echo "| story | mode | CPU min / median / max | CPU / load min / median / max | goal | met |" \
    "peak RSS min / median / max | peak / load's min / median / max | goal | met |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for name in story-100MB.qkn story-100k-pages.qkn; do
    file=$STORIES/$name
    [ -f "$file" ] || continue
    runs=$(mktemp)
    for round in $(seq "$RUNS"); do
        for mode in load --dump --check --graph; do
            if [ "$mode" = load ]; then
                set -- "$BIN/qkn_loadpeak" ours "$file"
            else
                set -- "$VIEWER" "$mode" "$file"
            fi
            $PIN /usr/bin/time -f "$round $mode %U %S %M" "$@" 2>&1 >/dev/null | tail -1 >>"$runs"
        done
    done
    awk -v name="$name" '
        function sortv(a, n,    i, j, t) {
            for (i = 2; i <= n; i++)
                for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        }
        # "min / median / max" of the n values in v, each printed with fmt.
        function spread(v, n, fmt,    i, w) {
            for (i = 1; i <= n; i++) w[i] = v[i]
            sortv(w, n)
            return sprintf(fmt " / " fmt " / " fmt, w[1], w[int((n + 1) / 2)], w[n])
        }
        function median(v, n,    i, w) {
            for (i = 1; i <= n; i++) w[i] = v[i]
            sortv(w, n)
            return w[int((n + 1) / 2)]
        }
        { cpu[$2, $1] = $3 + $4; peak[$2, $1] = $5 * 1024 / 1000000; if ($1 > rounds) rounds = $1 }
        END {
            split("load --dump --check --graph", modes, " ")
            for (m = 1; m <= 4; m++) {
                mode = modes[m]
                for (r = 1; r <= rounds; r++) {
                    c[r] = cpu[mode, r]; p[r] = peak[mode, r]
                    lc = cpu["load", r]
                    cr[r] = c[r] / (lc > 0 ? lc : 0.01); pr[r] = p[r] / peak["load", r]
                }
                if (mode == "load") {
                    printf "| %s | load | %s s | | | | %s MB | | | |\n", name,
                        spread(c, rounds, "%.2f"), spread(p, rounds, "%.1f")
                    continue
                }
                printf "| %s | %s | %s s | %s | < 2x | %s | %s MB | %s | < 1.1x | %s |\n", name, mode,
                    spread(c, rounds, "%.2f"), spread(cr, rounds, "%.2fx"),
                    median(cr, rounds) < 2 ? "yes" : "NO", spread(p, rounds, "%.1f"),
                    spread(pr, rounds, "%.2fx"), median(pr, rounds) < 1.1 ? "yes" : "NO"
            }
        }' "$runs"
    rm -f "$runs"
done

# A crowded folder: 10,000 files beside the story, which names its picture in
# another case on 1,000 image lines, and 2,000 linked stories that are not
# there. Each name is matched without regard to case against the folder's
# listing, which a run (and each drawing of the window) reads once.
echo
echo "== crowded folder: --render and --graph beside 10,000 files"
CROWD=$STORIES/crowd
if [ ! -f "$CROWD/links.qkn" ]; then
    mkdir -p "$CROWD"
    (cd "$CROWD" && seq 10000 | sed 's/^/file/; s/$/.txt/' | xargs touch)
    cp examples/lantern.bmp "$CROWD/lantern.bmp"
    {
        printf 'QKN V4,0\r\n<BODY>\r\n$$Start\r\n'
        seq 0 999 | awk '{ printf "\247IMAGE <LANTERN.BMP> [%d/%d]\r\n", $1 % 20 * 30, int($1 / 20) * 30 }'
        printf '$$End\r\nEnd\r\n<END>\r\n'
    } >"$CROWD/pictures.qkn"
    {
        printf 'QKN V3,0\r\n<BODY>\r\n'
        seq 0 1999 | awk '$1 % 20 == 0 { printf "$$P%d\r\n\247SELECT Go\r\n", $1 / 20 }
            { printf "\247POS Open ?= %%%%OPEN <missing%d.qkn> . #%c\r\n", $1, 97 + $1 % 20 }
            $1 % 20 == 19 { printf "\247&\r\n" }'
        printf '<END>\r\n'
    } >"$CROWD/links.qkn"
fi
median() {
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
echo "| run | seconds (wall, median of 3) | goal | met |"
echo "|---|---|---|---|"
crowded() {
    label=$1
    shift
    t=$(for _ in 1 2 3; do /usr/bin/time -f "%e" "$VIEWER" "$@" 2>&1 >/dev/null | tail -1; done | median)
    awk -v run="$label" -v t="$t" 'BEGIN {
        printf "| %s | %.2f | < 2 s | %s |\n", run, t, t < 2 ? "yes" : "NO" }'
}
crowded "--render, 1,000 image lines" --render -o "$CROWD/out.png" "$CROWD/pictures.qkn"
crowded "--graph, 2,000 linked stories" --format-version 3 --graph "$CROWD/links.qkn"

# The web reader, where `make web` built it and Chromium is there.
WEB_READER=${WEB_READER:-build-web/qkn-reader.html}
if [ -f "$WEB_READER" ] && command -v chromium >/dev/null; then
    echo
    echo "== web reader (headless Chromium)"
    /usr/bin/python3 bench/web_reader_bench.py "$WEB_READER" "$VIEWER" "$STORIES"
fi

# The language server against --check on the same stories (python3 alone).
echo
echo "== language server: first diagnostics, peak memory, answers during a check"
/usr/bin/python3 bench/lsp_bench.py "$VIEWER" "$STORIES" "${BENCH_LSP_RUNS:-5}"
