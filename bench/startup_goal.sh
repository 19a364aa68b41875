#!/bin/sh
# Start-up as a reader sees it: from launch to the first drawing the X server
# reports on the program's window, and the CPU the program spent until then,
# for the viewer opening examples/forest.qkn and for a minimal Qt Widgets
# window with one picture and one line of text (qkn_start_reference --text).
# Under Xvfb with openbox, the two take turns; prints min, median and max of
# each and the ratio of the medians against the goal, and the CPU each has
# spent 2 s after its first drawing (work started at once and done later,
# such as a speech engine listing its voices).
#
#   bench/startup_goal.sh BUILD_DIR
#
# Exits with 77 when a tool it needs is not there. QKN_BENCH_CORES pins every process (default: the cores this shell may use);
# QKN_START_RUNS sets the runs of each (11); QKN_START_VIEWER times another
# viewer binary (an older build, say) in place of BUILD_DIR/qkn-viewer.
set -eu

BUILD=$(cd "${1:?usage: startup_goal.sh BUILD_DIR}" && pwd)
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SCRIPT="$ROOT/bench/startup_goal.sh"
RUNS=${QKN_START_RUNS:-11}
CORES=${QKN_BENCH_CORES:-$(taskset -pc $$ | sed 's/.*: //')}
VIEWER=${QKN_START_VIEWER:-$BUILD/qkn-viewer}
DAMAGE="$BUILD/bench/qkn_start_damage"
REFERENCE="$BUILD/bench/qkn_start_reference"

# The programs draw on the X server started below, whatever platform the
# caller's other benchmarks use (run_bench.sh runs them offscreen).
unset QT_QPA_PLATFORM

if [ -z "${QKN_START_IN_XVFB:-}" ]; then
    for tool in xvfb-run openbox "$DAMAGE" "$REFERENCE" "$VIEWER"; do
        command -v "$tool" >/dev/null || { echo "startup_goal.sh: needs $tool" >&2; exit 77; }
    done
    QKN_START_IN_XVFB=1 exec taskset -c "$CORES" \
        xvfb-run -a -s "-screen 0 1280x1024x24" sh "$SCRIPT" "$BUILD"
fi

LOG=$(mktemp -d)
openbox >"$LOG/openbox.log" 2>&1 &
WM=$!
trap 'kill $WM 2>/dev/null; rm -rf "$LOG"' EXIT
# The window manager is up once it has named itself on the root window.
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || { echo "startup_goal.sh: openbox did not start" >&2; exit 2; }
    sleep 0.1
done

reference() { "$DAMAGE" "$REFERENCE" --text --stay 2>>"$LOG/programs.log"; }
# Every start a first start: nothing remembered, nothing left behind.
ours() {
    QKN_VIEWER_NO_SETTINGS=1 "$DAMAGE" "$VIEWER" "$ROOT/examples/forest.qkn" \
        2>>"$LOG/programs.log"
}

# One of each unmeasured, so that both find their files in the cache.
reference >/dev/null
ours >/dev/null
run=0
while [ "$run" -lt "$RUNS" ]; do
    echo "reference $(reference)" >>"$LOG/times"
    echo "ours $(ours)" >>"$LOG/times"
    run=$((run + 1))
done

/usr/bin/python3 - "$LOG/times" "$RUNS" "$CORES" <<'EOF'
import statistics, sys

times = {"reference": ([], [], []), "ours": ([], [], [])}
failed = 0
for line in open(sys.argv[1]):
    fields = line.split()
    if len(fields) != 4:
        failed += 1
        continue
    for i in range(3):
        times[fields[0]][i].append(float(fields[i + 1]))
if failed or not all(xs for pair in times.values() for xs in pair):
    sys.exit(f"startup_goal.sh: {failed} runs drew nothing")
goal = 1.2
print(f"start to first damage, {sys.argv[2]} runs each, cores {sys.argv[3]}, ms (min / median / max)")
print("| measure | reference | ours | ratio | goal | met |")
print("|---|---|---|---|---|---|")
span = lambda xs: f"{min(xs):.1f} / {statistics.median(xs):.1f} / {max(xs):.1f}"
for i, measure in enumerate(["wall", "CPU", "CPU 2 s later"]):
    ref, ours = times["reference"][i], times["ours"][i]
    ratio = statistics.median(ours) / statistics.median(ref)
    # Only the first drawing has a goal; the later CPU is for information.
    target, met = (f"{goal}x", "yes" if ratio <= goal else "NO") if i < 2 else ("", "")
    print(f"| {measure} | {span(ref)} | {span(ours)} | {ratio:.2f}x | {target} | {met} |")
EOF
