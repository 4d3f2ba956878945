#!/usr/bin/env bash
# One long line in the output area (bench_longline): builds it in build/bench (Release) and
# prints one Markdown table, offscreen: the paste of one line without breaks, timed to its
# first paint, and the median of BENCH_LONGLINE_KEYS keys (default 9) typed at its end, each
# timed to its repaint; Ondravik's output area beside a plain QPlainTextEdit with the same
# settings (word wrapping) and one wrapping anywhere. One row holds a 256 KB line with a
# no-break space every 8 characters, a run without a break opportunity all the same. The
# plain one in word wrapping is measured only up to 200 KB: at 1 MB it takes about a minute
# per key.
# Raw per-step lines stay in build/bench/out-longline.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
keys=${BENCH_LONGLINE_KEYS:-9}

bench_prepare longline

ms() { awk -v n="$1" 'BEGIN {printf "%.0f ms", n / 1000}'; }

# row SIDE KB WHAT KEYS [nbsp]
row() {
    local side=$1 kb=$2 what=$3 n=$4 kind=${5:-} f=$out/$1-$2${5:+-$5}.txt line="$2 KB"
    [ -n "$kind" ] && line="$kb KB, a no-break space every 8 characters"
    echo "long line: $side, $line..." >&2
    "$bin" "$side" "$kb" "$n" $kind >"$f" 2>"${f%.txt}.log"
    printf '| %s | %s | %s | %s |\n' "$what" "$line" "$(ms "$(field paste_us <"$f")")" \
        "$(ms "$(field key_us <"$f" | median)")"
}

cat <<TABLE

One line without breaks in the output area, offscreen; $(date -u +%Y-%m-%d).

| Area | Line | Paste to first paint | Per key (median) |
|---|---|---|---|
$(row ours 100 "Ondravik" "$keys")
$(row ours 200 "Ondravik" "$keys")
$(row ours 1024 "Ondravik" "$keys")
$(row ours 256 "Ondravik" "$keys" nbsp)
$(row bare 100 "plain QPlainTextEdit, word wrapping" 3)
$(row bare 200 "plain QPlainTextEdit, word wrapping" 3)
$(row anywhere 1024 "plain QPlainTextEdit, wrapping anywhere" "$keys")
TABLE
