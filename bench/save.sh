#!/usr/bin/env bash
# Save with a huge output (bench_save): builds it in build/bench (Release) and prints one
# Markdown table of medians over BENCH_SAVE_RUNS saves (default 5) per case, timed from the
# file dialog's acceptance to the end of the click, offscreen. bench/run.sh calls it too.
#
#   BENCH_SAVE_BIN=path   measure that build of bench_save instead (for example one built
#                         from an older commit, to compare)
#
# Raw per-run lines stay in build/bench/out-save.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/bench
out=$build/out-save
runs=${BENCH_SAVE_RUNS:-5}

bin=${BENCH_SAVE_BIN:-}
if [ -z "$bin" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DONDRAVIK_BENCH=ON >/dev/null
    cmake --build "$build" -j2 --target bench_save >/dev/null
    bin=$build/bench/bench_save
fi
rm -rf "$out"
mkdir -p "$out"

scratch=$(mktemp -d /tmp/ondravik-bench-save.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_CACHE_HOME=$scratch/home/.cache
export XDG_RUNTIME_DIR=$scratch/runtime QT_HASH_SEED=0 QT_QPA_PLATFORM=offscreen
export DBUS_SESSION_BUS_ADDRESS=disabled:
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
field() { sed -n "s/.*\\b$1=\\([0-9-]*\\).*/\\1/p"; }
ms() { awk -v n="$1" 'BEGIN {printf "%.1f ms", n / 1000}'; }

for case in longline manylines; do
    echo "save: $case, $runs runs..." >&2
    "$bin" "$case" "$runs" >"$out/$case.txt" 2>"$out/$case.log"
done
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
TABLE
