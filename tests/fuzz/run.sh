#!/usr/bin/env bash
# Fuzzes the style-sheet reader for a minute: builds tests/fuzz with Debian's clang in
# build/fuzz, then runs libFuzzer from the seed corpus (tests/fuzz/corpus, the test tables'
# sheets) with a scratch corpus of its own. A crash, a sanitizer finding, a leak or an input
# taking over a second fails the run; the input that did it is kept in build/fuzz/findings.
#   tests/fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
build=build/fuzz

command -v clang++ >/dev/null || { echo "clang++ is not installed (scripts/setup.sh)" >&2; exit 1; }
cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 >/dev/null

corpus=$(mktemp -d /tmp/ondravik-fuzz.XXXXXX)
trap 'rm -rf "$corpus"' EXIT
rm -rf "$build/findings"
mkdir -p "$build/findings"
# Undefined behaviour stops at once; leaks are checked after every input that left memory.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/fuzz_sheetcolors" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 \
    -max_len=16384 -print_final_stats=1 -artifact_prefix="$build/findings/" \
    "$corpus" tests/fuzz/corpus
