#!/bin/sh
# Runs every fuzzer for FUZZ_SECONDS (default 60) from a corpus seeded by
# seed_corpus.sh and reports what each found. Exits non-zero when any target
# crashed, leaked, hung (over one second on an input), ran out of memory or
# tripped a sanitizer; the input is left in BUILD/artifacts/<target>/.
# Usage: fuzz/run_fuzzers.sh BUILD [TARGET...]
set -u
build=${1:?usage: run_fuzzers.sh BUILD [TARGET...]}
shift
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
targets=${*:-parse draw keys fontspec imageline picture canvas lsp}

rm -rf "$build/seeds"
sh "$root/fuzz/seed_corpus.sh" "$build/seeds"

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen

failed=""
for t in $targets; do
    mkdir -p "$build/corpus/$t" "$build/artifacts/$t"
    log="$build/fuzz-$t.log"
    echo "== fuzz_$t: ${seconds}s"
    # The canvas target keeps its own CPU budget per input (FuzzCanvas.cpp)
    # and reports what exceeds it; the timeout only catches a hang.
    timeout=1
    if [ "$t" = canvas ]; then timeout=10; fi
    "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=$timeout -rss_limit_mb=2048 \
        -max_len=8192 -dict="$root/fuzz/qkn.dict" -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$t/" \
        "$build/corpus/$t" "$build/seeds/$t" > "$log" 2>&1
    rc=$?
    # The last status line and the final statistics say how far it got.
    grep -E '^#[0-9]+' "$log" | tail -n 1
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log"
    if [ $rc -ne 0 ]; then
        failed="$failed $t"
        echo "fuzz_$t FAILED (exit $rc); log: $log"
        grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$log" | head -n 20
    fi
done

if [ -n "$failed" ]; then
    echo "fuzzers that found something:$failed"
    exit 1
fi
echo "all fuzzers ran clean"
