#!/usr/bin/env bash
# Save with a huge output (bench_save): builds it in build/bench (Release) and prints one
# Markdown table of medians over BENCH_SAVE_RUNS saves (default 5) per case, timed from the
# file dialog's acceptance to the end of the click, offscreen, and one of the file writer
# alone over each kind of target (BENCH_SAVE_RUNS x 4 writes). bench/run.sh calls it too.
#
#   BENCH_SAVE_BIN=path   measure that build of bench_save instead (for example another
#                         checkout's, to compare)
#
# Raw per-run lines stay in build/bench/out-save.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
runs=${BENCH_SAVE_RUNS:-5}

bench_prepare save "${BENCH_SAVE_BIN:-}"

ms() { awk -v n="$1" 'BEGIN {printf "%.1f ms", n / 1000}'; }

for case in longline manylines; do
    echo "save: $case, $runs runs..." >&2
    "$bin" "$case" "$runs" >"$out/$case.txt" 2>"$out/$case.log"
done
echo "save: writer, $((runs * 4)) runs per target..." >&2
"$bin" writer "$((runs * 4))" >"$out/writer.txt" 2>"$out/writer.log"
writer_row() {
    local kind=$1 what=$2 us
    us=$(grep "^write $kind " "$out/writer.txt" | field us | median)
    printf '| %s | %s |\n' "$what" "$(ms "$us")"
}
row() {
    local case=$1 what=$2 after click bytes
    after=$(field after_dialog_us <"$out/$case.txt" | median)
    click=$(field click_us <"$out/$case.txt" | median)
    bytes=$(field bytes <"$out/$case.txt" | sort -u | paste -sd,)
    printf '| %s | %s | %s | %s |\n' "$what" "$(ms "$after")" "$(ms "$click")" "$bytes"
}

cat <<TABLE

Save with a huge output: medians of $runs saves, offscreen; $(date -u +%Y-%m-%d).

| Output | After the dialog (lines 2 to 10 read, file written) | Whole click, dialog included | File bytes |
|---|---|---|---|
$(row longline "280,000 lines, then one 512 KB line")
$(row manylines "1,430,000 lines")

The file writer alone, the 246-byte file: medians of $((runs * 4)) writes per target.

| Target | Write, synced |
|---|---|
$(writer_row new "new file")
$(writer_row replace "plain file (replaced)")
$(writer_row inplace "file with a second hard link (in place)")
TABLE
