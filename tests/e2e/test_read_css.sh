# 从CSS读取颜色 in the real program: a style sheet pasted into the output area, the output
# area's context menu opened by a right click, by the Menu key and by Shift+F10, its last
# item chosen. The picture shows the sheet's colours; the output area keeps the sheet
# (Copy gives it back); Generate then writes the codes read. A sheet that gives only some
# parts shows the hint box first and the other parts keep their codes.
# Sessions: bare openbox sway
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/context_menu.sh"
e2e_start

# Puts a text on the clipboard as another program would, and waits until it is offered.
put_clipboard() {
    if [ "$E2E_SESSION" = sway ]; then
        printf '%s' "$1" | wl-copy 2>/dev/null
        e2e_wait_until 5 "wl-copy offers the clipboard" \
            bash -c "wl-paste --list-types | grep -q text/plain"
    else
        printf '%s' "$1" | xclip -selection clipboard -i 2>/dev/null
        e2e_wait_until 5 "xclip offers the clipboard" \
            bash -c "xclip -selection clipboard -t TARGETS -o | grep -q UTF8_STRING"
    fi
}

# Replaces the output area's text with a sheet, by Ctrl+A and Ctrl+V in it.
paste_sheet() {
    put_clipboard "$1"
    e2e_press Output
    e2e_keys ctrl+a ctrl+v
    e2e_barrier
}

# A point of each part of the picture: face, arrow, highlight, 3D light, shadow, dark
# shadow, track.
POINTS=("30 30" "56 60" "18 50" "10 50" "92 50" "100 50" "50 120")
NAMES=(face arrow highlight 3dlight shadow darkshadow track)
expect_picture() {
    local codes=("$@") i
    for i in "${!POINTS[@]}"; do
        # shellcheck disable=SC2086
        e2e_wait_pixel ${POINTS[i]} "${codes[i]}" "the ${NAMES[i]} in the picture"
    done
}

# Generate's block for seven codes (face, arrow, highlight, 3D light, shadow, dark shadow,
# track), lines ended by CR LF.
block_of() {
    e2e_startup_block | sed -e "s/^\(scrollbar-face-color:#\)[0-9A-F]*/\1$1/" \
        -e "s/^\(scrollbar-arrow-color:#\)[0-9A-F]*/\1$2/" \
        -e "s/^\(scrollbar-highlight-color:#\)[0-9A-F]*/\1$3/" \
        -e "s/^\(scrollbar-3dlight-color:#\)[0-9A-F]*/\1$4/" \
        -e "s/^\(scrollbar-shadow-color:#\)[0-9A-F]*/\1$5/" \
        -e "s/^\(scrollbar-darkshadow-color:#\)[0-9A-F]*/\1$6/" \
        -e "s/^\(scrollbar-track-color:#\)[0-9A-F]*/\1$7/"
}

# The output area still holds the sheet (Copy gives it with CR LF), and Generate writes the
# codes the fields hold.
expect_output_and_codes() {
    local sheet=$1
    shift
    printf '%s' "$sheet" | sed 's/$/\r/' | head -c -1 >"$E2E_TMP/sheet.crlf"
    e2e_press Copy
    e2e_wait_clipboard -f "$E2E_TMP/sheet.crlf"
    block_of "$@" >"$E2E_TMP/block"
    e2e_press Generate
    e2e_press Copy
    e2e_wait_clipboard -f "$E2E_TMP/block"
}

# A bevel of borders and inset shadows, read by the right click.
A=(C04010 123456 F0E0D0 3040F0 A0B0C0 602080 11AA22)
sheet_a="::-webkit-scrollbar { width: 16px; background: #11AA22; }
::-webkit-scrollbar-thumb {
  background: #C04010;
  border: 1px solid;
  border-color: #3040F0 #602080 #602080 #3040F0;
  box-shadow: inset 1px 1px #F0E0D0, inset -1px -1px #A0B0C0;
}
::-webkit-scrollbar-button { background-image: url(\"data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg'><path d='M3 9h8L7 5z' fill='%23123456'/></svg>\"); }"
paste_sheet "$sheet_a"
e2e_choose_read_css click
expect_picture "${A[@]}"
expect_output_and_codes "$sheet_a" "${A[@]}"

# The classic properties in a style attribute, read by the Menu key.
B=(102030 405060 708090 A0B0C0 D0E0F0 010203 040506)
sheet_b='<body style="scrollbar-face-color:#102030; scrollbar-arrow-color:#405060;
scrollbar-highlight-color:#708090; scrollbar-3dlight-color:#A0B0C0;
scrollbar-shadow-color:#D0E0F0; scrollbar-darkshadow-color:#010203;
scrollbar-track-color:#040506">'
paste_sheet "$sheet_b"
e2e_choose_read_css key
expect_picture "${B[@]}"
expect_output_and_codes "$sheet_b" "${B[@]}"

# Face and track only, read by Shift+F10: the hint box, the other parts keep their codes.
C=(C86432 405060 708090 A0B0C0 D0E0F0 010203 008000)
sheet_c='html { scrollbar-color: rgb(200, 100, 50) hsl(120, 100%, 25%) }'
paste_sheet "$sheet_c"
e2e_choose_read_css shift-f10
e2e_answer "提示"
expect_picture "${C[@]}"
expect_output_and_codes "$sheet_c" "${C[@]}"

e2e_close_box
e2e_expect_exit 0
echo "read_css: passed"
