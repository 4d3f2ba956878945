#!/usr/bin/env bash
# Draws MAINICON.ico: a small bevelled scroll bar (an arrow button over a thumb on a
# track), in the colours the window's picture starts with, reduced to 16 colours.
# Needs ImageMagick. Run from anywhere; writes next to this script.
set -euo pipefail
out="$(dirname "$0")/MAINICON.ico"

# A bevelled box from its corners: dark-shadow, 3D-light, shadow, highlight and face
# nested the same way as in the picture, one pixel per band.
button() {
    local l=$1 t=$2 r=$3 b=$4
    echo "fill #000000 rectangle $l,$t $r,$b"
    echo "fill #C0C0C0 rectangle $l,$t $((r - 1)),$((b - 1))"
    echo "fill #808080 rectangle $((l + 1)),$((t + 1)) $((r - 1)),$((b - 1))"
    echo "fill #FFFFFF rectangle $((l + 1)),$((t + 1)) $((r - 2)),$((b - 2))"
    echo "fill #C0C0C0 rectangle $((l + 2)),$((t + 2)) $((r - 2)),$((b - 2))"
}

convert -size 32x32 xc:none +antialias \
    -draw "fill #E0E0E0 stroke #000000 rectangle 5,0 26,31" -stroke none \
    -draw "$(button 6 1 25 14)" \
    -draw "fill #000000 polygon 11,10 20,10 16,5 15,5" \
    -draw "$(button 6 18 25 27)" \
    -colors 16 -type PaletteAlpha "$out"
