#!/usr/bin/env bash
# Reading the colours back from a large style sheet (bench_readcss): builds it in build/bench
# (Release) and prints one Markdown table, offscreen. For 1 and 10 MB sheets whose
# scroll-bar rule is the last line: the paste into the output area, then 从CSS读取颜色 on
# it, in the same run of the real window, and the reader alone; BENCH_READCSS_RUNS runs each
# (default 3). Each figure is the median over the runs; "read / paste" is the command's
# time over the paste's, and the last row sets 10 MB over 1 MB (linear: about 10).
# Raw per-run lines stay in build/bench/out-readcss.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
runs=${BENCH_READCSS_RUNS:-3}

bench_prepare readcss

ms() { awk -v n="$1" 'BEGIN {printf "%.0f ms", n / 1000}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0) ? a / b : 0}'; }

for mb in 1 10; do
    echo "readcss: $mb MB, $runs runs..." >&2
    "$bin" "$mb" "$runs" >"$out/$mb.txt" 2>"$out/$mb.log"
done
figure() { field "$2" <"$out/$1.txt" | median; }

row() {
    local mb=$1 paste read reader
    paste=$(figure "$mb" paste_us) read=$(figure "$mb" read_us) reader=$(figure "$mb" reader_us)
    echo "| $mb MB | $(ms "$paste") | $(ms "$read") | $(ms "$reader") | $(ratio "$read" "$paste") |"
}
cell() { ratio "$(figure 10 "$1")" "$(figure 1 "$1")"; }

cat <<TABLE

Reading the colours of a sheet whose scroll-bar rule is its last line, beside pasting it,
offscreen; medians of $runs runs each; $(date -u +%Y-%m-%d).

| Sheet | Paste | 从CSS读取颜色 | reader alone | read / paste |
|---|---|---|---|---|
$(row 1)
$(row 10)
| 10 MB / 1 MB | $(cell paste_us) | $(cell read_us) | $(cell reader_us) | |
TABLE
