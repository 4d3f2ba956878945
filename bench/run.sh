#!/usr/bin/env bash
# Builds the benchmarks in build/bench (Release) and runs them all, printing one Markdown
# table: Ondravik against a plain Qt program of the same shape (bench_baseline) or a bare
# QLineEdit (bench_events bare).
#
#   start-up instructions  callgrind over a whole start-up to first paint and exit,
#                          offscreen platform, QT_HASH_SEED=0
#   start-up wall time,    exec to the window mapped and first drawn, under a private
#   RSS, anonymous memory  Xvfb, in interleaved pairs (BENCH_PAIRS, default 21): medians
#                          of each side and the median of the per-pair ratios
#   event instructions     callgrind over one typed six-digit code / one applied pick
#   repainted area         widgets and pixels painted when one colour changes
#
# Raw outputs (callgrind files, per-run lines) stay in build/bench/out.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
root=$PWD
out=$build/out
pairs=${BENCH_PAIRS:-21}

bench_build bench_startup bench_baseline bench_events
rm -rf "$out"
mkdir -p "$out"

# Every run sees the same fresh, empty home and a fixed hash seed.
scratch=$(mktemp -d /tmp/ondravik-bench.XXXXXX)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
bench_home "$scratch"
unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_QPA_PLATFORMTHEME

ours=$build/bench/bench_startup
baseline=$build/bench/bench_baseline
events=$build/bench/bench_events

# The instruction count of a callgrind file (its "summary:" line).
instructions() { awk '/^summary:/ {print $2; exit}' "$1"; }

callgrind() {
    local name=$1
    shift
    QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file="$out/$name.cg" \
        "$@" >"$out/$name.txt" 2>"$out/$name.log"
}

# Warm the font caches once, so that no measured run builds them.
QT_QPA_PLATFORM=offscreen "$ours" >/dev/null 2>&1
QT_QPA_PLATFORM=offscreen "$baseline" >/dev/null 2>&1

echo "start-up under callgrind..." >&2
callgrind startup-ours "$ours"
callgrind startup-baseline "$baseline"
callgrind_annotate --inclusive=yes "$out/startup-ours.cg" >"$out/startup-ours.annotate" 2>/dev/null || true
callgrind_annotate --inclusive=yes "$out/startup-baseline.cg" >"$out/startup-baseline.annotate" 2>/dev/null || true
startup_ours=$(instructions "$out/startup-ours.cg")
startup_base=$(instructions "$out/startup-baseline.cg")

echo "events under callgrind..." >&2
callgrind events-ours "$events" ours
callgrind events-bare "$events" bare
# bench_events dumps each measured step to its own file, described by the step's name.
step() {
    local side=$1 name=$2 f
    for f in "$out/events-$side.cg".*; do
        if grep -q "^desc: Trigger: Client Request: $name\$" "$f"; then
            instructions "$f"
            return
        fi
    done
    echo "no callgrind dump for $side $name" >&2
    exit 1
}
type_ours=$(step ours type)
type_bare=$(step bare type)
pick_ours=$(step ours pick)
pick_bare=$(step bare pick)

echo "start-up under Xvfb, $pairs interleaved pairs..." >&2
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$out/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.05
done
[ -s "$scratch/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$scratch/display")"
"$ours" >/dev/null 2>&1
"$baseline" >/dev/null 2>&1

# One run: the report line of FirstPaint.h, with the clock read just before exec.
run_once() { (ONDRAVIK_BENCH_T0=$EPOCHREALTIME exec "$1") 2>/dev/null; }
for i in $(seq "$pairs"); do
    # Alternate which side goes first, so that a drift of the machine hits both alike.
    if ((i % 2)); then
        o=$(run_once "$ours")
        b=$(run_once "$baseline")
    else
        b=$(run_once "$baseline")
        o=$(run_once "$ours")
    fi
    echo "$o" >>"$out/xvfb-ours.txt"
    echo "$b" >>"$out/xvfb-baseline.txt"
    echo "$o $b" >>"$out/xvfb-pairs.txt"
done

median_of() { field "$2" <"$out/xvfb-$1.txt" | median; }
# The median over the pairs of ours/baseline for one key.
pair_ratio() {
    awk -v key="$1" '{
        o = ""; b = ""
        for (i = 1; i <= NF; i++) {
            split($i, kv, "=")
            if (kv[1] == key) { if (o == "") o = kv[2]; else b = kv[2] }
        }
        printf "%.6f\n", o / b
    }' "$out/xvfb-pairs.txt" | median | xargs printf "%.3f"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }
mega() { awk -v n="$1" 'BEGIN {printf "%.2f M", n / 1e6}'; }
ms() { awk -v n="$1" 'BEGIN {printf "%.1f ms", n / 1000}'; }
mib() { awk -v n="$1" 'BEGIN {printf "%.1f MiB", n / 1024}'; }

t_ours=$(median_of ours first_paint_us)
t_base=$(median_of baseline first_paint_us)
rss_ours=$(median_of ours rss_kb)
rss_base=$(median_of baseline rss_kb)
anon_ours=$(median_of ours anon_kb)
anon_base=$(median_of baseline anon_kb)

repaint=$(grep '^repaint pick ' "$out/events-ours.txt" || true)
digit=$(grep '^repaint last-digit ' "$out/events-ours.txt" || true)
describe_repaint() {
    local line=$1 widgets area outside window
    widgets=$(echo "$line" | sed -n 's/.*widgets=\([^ ]*\).*/\1/p')
    area=$(echo "$line" | field area)
    outside=$(echo "$line" | field outside)
    window=$(echo "$line" | field window)
    awk -v a="$area" -v o="$outside" -v w="$window" \
        -v n="$(echo "$widgets" | tr ',' '\n' | grep -c .)" \
        'BEGIN {printf "%d px (%.1f %% of the window), %d px outside the role'"'"'s boxes; %d widgets paint", a, 100 * a / w, o, n}'
}

cat <<TABLE

Qt $(qtpaths6 --qt-version 2>/dev/null || echo 6), $(uname -m), $(nproc) cores; $pairs pairs under Xvfb; $(date -u +%Y-%m-%d).

| Measure | Ondravik | Floor | Ratio | Goal |
|---|---|---|---|---|
| Start-up to first paint, instructions (callgrind, offscreen) | $(mega "$startup_ours") | $(mega "$startup_base") | $(ratio "$startup_ours" "$startup_base") | <= 1.10 |
| Start-up to first paint, wall time (Xvfb, median) | $(ms "$t_ours") | $(ms "$t_base") | $(pair_ratio first_paint_us) | |
| Resident memory once shown (VmRSS, median) | $(mib "$rss_ours") | $(mib "$rss_base") | $(pair_ratio rss_kb) | <= 1.10 |
| Anonymous memory once shown (smaps_rollup, median) | $(mib "$anon_ours") | $(mib "$anon_base") | $(pair_ratio anon_kb) | <= 1.10 |
| Typing a six-digit code into a field, instructions | $(mega "$type_ours") | $(mega "$type_bare") (bare QLineEdit) | $(ratio "$type_ours" "$type_bare") | |
| Applying a picked colour (fills + field text), instructions | $(mega "$pick_ours") | $(mega "$pick_bare") (QLineEdit text only) | $(ratio "$pick_ours" "$pick_bare") | |
| Repainted per colour change (pick) | $(describe_repaint "$repaint") | | | the role's rectangles and its field |
| Repainted per colour change (last digit typed) | $(describe_repaint "$digit") | | | the role's rectangles and its field |

Floor: bench_baseline (a plain Qt window with the same widgets and font, no behaviour) for
start-up and memory; the same key events on a bare QLineEdit for events. Wall-time and
memory ratios are the medians of the per-pair ratios. A colour change redraws the boxes of
the role's rectangles and field (the widgets that paint are those that overlap them:
$(echo "$repaint" | sed -n 's/.*widgets=\([^ ]*\).*/\1/p' | sed 's/,/, /g')).
TABLE

# Save with a huge output: its own table.
"$root/bench/save.sh"

# One long line in the output area: its own table.
"$root/bench/longline.sh"

# Megabyte pastes, then Copy and Save: their own table.
"$root/bench/paste.sh"

# Reading the colours back from a 10 MB sheet, beside pasting it: its own table.
"$root/bench/readcss.sh"

# Memory over repeated actions: its own table.
"$root/bench/memory.sh"
