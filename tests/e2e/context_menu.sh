# Steps shared by the tests of the output area's context menu, under X (sourced after
# lib.sh). Qt's popup menu is a window of its own, so it is seen as a second shown
# window of the program; with it up, Up goes to the last item and Return chooses it.

e2e_program_windows() { xdotool search --onlyvisible --class '^ondravik$' 2>/dev/null | wc -l; }

# Waits until the program shows the given number of windows.
e2e_wait_program_windows() {
    _e2e_program_windows_are() { [ "$(e2e_program_windows)" -eq "$1" ]; }
    e2e_wait_until "$E2E_WAIT" "$1 shown windows of the program" _e2e_program_windows_are "$1"
}

# Opens the output area's context menu, by a right click into it or by the Menu key
# while it has the focus, and chooses its last item. What that brings (the clipboard's
# text, an error box) is for the caller to wait for.
e2e_choose_modern_css() {
    case "$1" in
    click) e2e_press Output 3 ;;
    key) e2e_press Output && e2e_keys Menu ;;
    *) e2e_fail "e2e_choose_modern_css click|key" ;;
    esac
    e2e_wait_program_windows 2
    e2e_keys Up Return
}

# Waits until the clipboard's bytes differ from those of the file given; prints them.
e2e_wait_clipboard_change() {
    local old
    old=$(od -An -tx1 -v <"$1")
    _e2e_clipboard_changed() { [ "$(e2e_clipboard 2>/dev/null | od -An -tx1 -v)" != "$old" ]; }
    e2e_wait_until "$E2E_WAIT" "the clipboard to change" _e2e_clipboard_changed
    e2e_clipboard
}

# Types the seven codes into the fields, in their tab order (face, arrow, highlight,
# 3dlight, shadow, darkshadow, track), starting from the face field that has the focus
# with its text selected as at start-up.
e2e_type_codes() {
    local keys=() code i
    for code in "$@"; do
        for ((i = 0; i < ${#code}; i++)); do keys+=("${code:i:1}"); done
        keys+=(Tab)
    done
    e2e_keys "${keys[@]}"
}
