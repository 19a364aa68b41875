#!/bin/sh
# Peak memory of a big story: what loading it and drawing its first page add
# to the program's own footprint, against the size of the file.
# Usage: memory_goal.sh BUILD_DIR STORIES_DIR
#   render  qkn-viewer --render of the first page into a PNG file
#   window  the window as it starts, up to the first paint of its page
#           (qkn_start_viewer, offscreen)
# "own" is the same mode on a story of one page. Each peak is the maximum
# resident set size (/usr/bin/time), the median of three runs.
set -e
BUILD=${1:?usage: memory_goal.sh BUILD_DIR STORIES_DIR}
STORIES=${2:?usage: memory_goal.sh BUILD_DIR STORIES_DIR}
VIEWER=$BUILD/qkn-viewer
START=$BUILD/bench/qkn_start_viewer
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM
"$BUILD/bench/qkn_storygen" --pages 1 -o "$WORK/one-page.qkn" >/dev/null

# Peak RSS in kB of one mode on one story, the median of three runs.
peak() {
    mode=$1
    file=$2
    for _ in 1 2 3; do
        if [ "$mode" = render ]; then
            /usr/bin/time -f %M "$VIEWER" --render -o "$WORK/page.png" "$file" 2>&1 >/dev/null
        else
            QT_QPA_PLATFORM=offscreen /usr/bin/time -f %M "$START" "$file" 2>&1 >/dev/null
        fi | tail -1
    done | sort -n | sed -n 2p
}

echo "== peak memory of a big story: --render and the window's first paint"
own_render=$(peak render "$WORK/one-page.qkn")
own_window=$(peak window "$WORK/one-page.qkn")
echo "| story | file size | mode | own peak | peak | (peak - own) / file | goal | met |"
echo "|---|---|---|---|---|---|---|---|"
for name in story-10MB.qkn story-100MB.qkn story-250MB.qkn; do
    file=$STORIES/$name
    if [ ! -f "$file" ]; then
        echo "| $name | missing | | | | | | |"
        continue
    fi
    size=$(wc -c <"$file")
    for mode in render window; do
        if [ "$mode" = render ]; then own=$own_render; else own=$own_window; fi
        p=$(peak "$mode" "$file")
        awk -v name="$name" -v size="$size" -v mode="$mode" -v own="$own" -v p="$p" 'BEGIN {
            mb = 1000000
            r = (p - own) * 1024 / size
            printf "| %s | %.1f MB | %s | %.1f MB | %.1f MB | %.3fx | 1.2x | %s |\n",
                name, size / mb, mode, own * 1024 / mb, p * 1024 / mb, r, r <= 1.2 ? "yes" : "NO"
        }'
    done
done
