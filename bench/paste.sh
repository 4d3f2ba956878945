#!/usr/bin/env bash
# Megabyte pastes into the output area (bench_paste): builds it in build/bench (Release) and
# prints one Markdown table, offscreen. For 1, 2 and 10 MB of short lines and of one line
# without a break: the paste with Ctrl+V into the empty area, timed to its first paint, then
# Copy and Save of that content; Ondravik's window beside a plain QPlainTextEdit of the same
# size and font (see bench_paste.cpp), run in alternation, BENCH_PASTE_RUNS runs each
# (default 3). Each figure is the median over the runs; the ratio is ours over plain. Copy
# is set beside both of the plain widget's ways: toPlainText() to the clipboard, and its
# own selectAll() and copy(), the steps Ondravik's Copy button takes.
# Raw per-run lines stay in build/bench/out-paste.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
runs=${BENCH_PASTE_RUNS:-3}

bench_prepare paste

ms() { awk -v n="$1" 'BEGIN {printf "%.0f ms", n / 1000}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0) ? a / b : 0}'; }

# Each side runs once per round, in turn, so that both see the same load.
measure() {
    local mb=$1 kind=$2 round side
    for round in $(seq "$runs"); do
        for side in ours plain; do
            echo "paste: $side, $mb MB, $kind, run $round..." >&2
            "$bin" "$side" "$mb" "$kind" 1 >>"$out/$side-$mb-$kind.txt" \
                2>>"$out/$side-$mb-$kind.log"
        done
    done
}

# The median of one figure over the runs of one side.
figure() { field "$3" <"$out/$1-$2.txt" | median; }

row() {
    local mb=$1 kind=$2 what key ours plain cells=""
    measure "$mb" "$kind"
    what="$mb MB, $([ "$kind" = line ] && echo "one line" || echo "short lines")"
    for key in paste_us copy_us save_us; do
        ours=$(figure ours "$mb-$kind" "$key")
        plain=$(figure plain "$mb-$kind" "$key")
        cells+=" $(ms "$ours") | $(ms "$plain") | $(ratio "$ours" "$plain") |"
        if [ "$key" = copy_us ]; then
            plain=$(figure plain "$mb-$kind" select_copy_us)
            cells+=" $(ms "$plain") | $(ratio "$ours" "$plain") |"
        fi
    done
    echo "| $what |$cells"
}

cat <<TABLE

Megabyte pastes into the output area, then Copy and Save, offscreen; medians of $runs runs
each; $(date -u +%Y-%m-%d).

| Text | Paste: Ondravik | plain | ratio | Copy: Ondravik | plain toPlainText | ratio | plain selectAll+copy | ratio | Save: Ondravik | plain | ratio |
|---|---|---|---|---|---|---|---|---|---|---|---|---|
$(row 1 lines)
$(row 2 lines)
$(row 10 lines)
$(row 1 line)
$(row 2 line)
$(row 10 line)
TABLE
