#!/usr/bin/env bash
# Makes the desktop's icons from the window icon: res/MAINICON.ico at 32x32 as it is,
# and enlarged to 64x64 and 128x128 by repeating pixels, so its one-pixel bevels stay
# sharp. Needs ImageMagick. Run from anywhere; writes the hicolor tree next to itself.
set -euo pipefail
here="$(dirname "$0")"
for size in 32 64 128; do
    mkdir -p "$here/${size}x${size}"
    convert "$here/../MAINICON.ico[0]" -filter point -resize "${size}x${size}" \
        -strip "PNG32:$here/${size}x${size}/ondravik.png"
done
