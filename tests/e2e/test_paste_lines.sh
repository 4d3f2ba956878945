# Pastes of several lines into the colour fields of the real program: a field takes only
# the first line, by Ctrl+V from the clipboard and by the middle button from the selection,
# and the CSS the user copies afterwards is whole. A complete first line recolours the
# picture at once; an incomplete one ("C0" of "C0\nC0C", whose line break must not count
# towards the six characters) makes Generate report the field.
# Sessions: bare openbox sway
source "$(dirname "$0")/lib.sh"
e2e_start

# Puts a text on the clipboard or the selection (clipboard | primary) as another program
# would, and waits until it is offered.
put_text() {
    local selection=$1 text=$2
    if [ "$E2E_SESSION" = sway ]; then
        local flag=()
        [ "$selection" = primary ] && flag=(--primary)
        printf '%b' "$text" | wl-copy "${flag[@]}" 2>/dev/null
        e2e_wait_until 5 "wl-copy offers the $selection" \
            bash -c "wl-paste ${flag[*]} --list-types | grep -q text/plain"
    else
        printf '%b' "$text" | xclip -selection "$selection" -i 2>/dev/null
        e2e_wait_until 5 "xclip offers the $selection" \
            bash -c "xclip -selection $selection -t TARGETS -o | grep -q UTF8_STRING"
    fi
}

# The face field has the focus with its text selected from the start: Ctrl+V replaces it
# with the first line of a CR LF text, and the face turns red at once.
put_text clipboard 'FF0000\r\n00FF00\r\n'
e2e_wait_focus_window Ondravik
e2e_keys ctrl+v
e2e_wait_pixel 30 30 FF0000

# The arrow field (Tab selects it): "C0" of "C0\nC0C" is no complete code.
put_text clipboard 'C0\nC0C'
e2e_keys Tab ctrl+v
e2e_press Generate
e2e_answer 错误

# Back in the arrow field: the middle button pastes the selection's first line after "C0",
# cut to the field's room: C00000, a complete code.
put_text primary '0000FF\n123456'
e2e_click 270 42 2
e2e_wait_pixel 56 60 C00000

e2e_press Generate
e2e_press Copy
e2e_startup_block | sed -e 's/face-color:#C0C0C0/face-color:#FF0000/' \
    -e 's/arrow-color:#000000/arrow-color:#C00000/' >"$E2E_TMP/expected"
e2e_wait_clipboard -f "$E2E_TMP/expected"

e2e_close_box
e2e_expect_exit 0
echo "paste_lines: passed"
