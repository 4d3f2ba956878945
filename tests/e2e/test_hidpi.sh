# On a screen scaled by 2 (QT_SCALE_FACTOR=2) the window keeps its layout in logical
# pixels: the client area doubles exactly, every band of the picture covers both device
# pixels of each of its logical pixels (no band is cut or smeared at its edges), and the
# captions stay crisp: a label's box holds only its text colour and its background.
# Sessions: bare openbox sway
source "$(dirname "$0")/lib.sh"
e2e_start QT_SCALE_FACTOR=2

e2e_expect_eq "$(e2e_client_size)" "846x676" "client size at scale 2"

shot=$E2E_TMP/hidpi.png
e2e_shot "$shot"

# Logical pixel, expected colour, what lies there. Pairs sit on either side of a band's
# edge, so a band off by one device pixel shows.
samples=(
    "8 50 C0C0C0 button 3D light, its first column"
    "15 50 C0C0C0 button 3D light, its last column"
    "16 50 FFFFFF button highlight, its first column"
    "23 50 FFFFFF button highlight, its last column"
    "24 50 C0C0C0 button face, its first column"
    "87 50 C0C0C0 button face, its last column"
    "88 50 808080 button shadow, its first column"
    "95 50 808080 button shadow, its last column"
    "96 50 000000 button dark shadow, its first column"
    "103 50 000000 button dark shadow, its last column"
    "50 9 C0C0C0 button 3D light, its first row"
    "50 16 C0C0C0 button 3D light, its last row"
    "50 17 FFFFFF button highlight, its first row"
    "50 24 FFFFFF button highlight, its last row"
    "50 25 C0C0C0 button face, its first row"
    "50 104 000000 button dark shadow, its last row"
    "50 105 E0E0E0 track between button and thumb, first row"
    "50 136 E0E0E0 track between button and thumb, last row"
    "50 137 C0C0C0 thumb 3D light, its first row"
    "56 60 000000 arrow glyph"
)

# Every device pixel of every sample, read in one pass over the screenshot.
format=""
for s in "${samples[@]}"; do
    read -r x y _ <<<"$s"
    for dy in 0 1; do
        for dx in 0 1; do
            format+="%[hex:u.p{$((2 * x + dx)),$((2 * y + dy))}] "
        done
    done
done
read -r -a pixels <<<"$(convert "$shot" -format "$format" info:)"

i=0
for s in "${samples[@]}"; do
    read -r x y want what <<<"$s"
    for _ in 1 2 3 4; do
        got=$(cut -c1-6 <<<"${pixels[i]}" | tr a-f A-F)
        e2e_expect_eq "$got" "$want" "$what at logical ($x,$y)"
        i=$((i + 1))
    done
done

# The seven captions: 72 x 12 logical pixels each, at (116, 12 + 24 n).
for n in 0 1 2 3 4 5 6; do
    colours=$(convert "$shot" -crop "144x24+232+$((24 + 48 * n))" +repage -format '%k' info:)
    e2e_expect_eq "$colours" 2 "colours in the box of Label$((n + 1))"
done

echo "hidpi: passed"
