#!/usr/bin/env bash
# Memory over repeated actions (bench_memory): builds it in build/bench (Release), runs
# BENCH_MEMORY_ROUNDS rounds (default 2,000) of Generate, a pick, About, a paste and Ctrl+Z
# on the real window, offscreen, and prints the resident memory at a few points.
# The raw lines stay in build/bench/out-memory.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
rounds=${BENCH_MEMORY_ROUNDS:-2000}

bench_build bench_memory
bench_offscreen memory

echo "memory: $rounds rounds..." >&2
out=$build/out-memory.txt
"$build/bench/bench_memory" "$rounds" >"$out" 2>/dev/null
rss() { sed -n "s/^round=$1 rss_kb=\\([0-9]*\\)/\\1/p" "$out" | awk '{printf "%.1f MiB", $1 / 1024}'; }
half=$((rounds / 2 / 100 * 100))

cat <<TABLE

Resident memory over $rounds rounds of Generate, a pick, About, a paste and Ctrl+Z, offscreen; $(date -u +%Y-%m-%d).

| After round 1 | After round $half | After round $rounds |
|---|---|---|
| $(rss 1) | $(rss "$half") | $(rss "$rounds") |
TABLE
