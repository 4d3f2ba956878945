# Steps shared by the tests of the output area's context menu, under X (sourced after
# lib.sh). Qt's popup menu is a window of its own, so it is seen as a second shown
# window of the program; with it up, Up goes to the last item, each further Up to the one
# before, and Return chooses it.

e2e_program_windows() { xdotool search --onlyvisible --class '^ondravik$' 2>/dev/null | wc -l; }

# Waits until the program shows the given number of windows.
e2e_wait_program_windows() {
    _e2e_program_windows_are() { [ "$(e2e_program_windows)" -eq "$1" ]; }
    e2e_wait_until "$E2E_WAIT" "$1 shown windows of the program" _e2e_program_windows_are "$1"
}

# Opens the output area's context menu, by a right click into it, by the Menu key or by
# Shift+F10 while it has the focus, and chooses one of its own items: Up from no current
# item goes to the last, each further Up to the one before. What that brings (the
# clipboard's text, a box, the fields' codes) is for the caller to wait for.
#   e2e_choose_memo_item click|key|shift-f10 UPS
e2e_choose_memo_item() {
    local before=""
    if ! e2e_memo_menu_x11; then
        # The keys open the menu at the caret here: it goes to the start of the text, and
        # the watched region is taken once that has been done.
        e2e_press Output
        e2e_keys ctrl+Home
        e2e_barrier
        before=$(e2e_region_hash "$E2E_MEMO_MENU_REGION")
    fi
    case "$1" in
    click) e2e_press Output 3 ;;
    key | shift-f10)
        if e2e_memo_menu_x11; then e2e_press Output; fi
        if [ "$1" = key ]; then e2e_keys Menu; else e2e_keys shift+F10; fi
        ;;
    *) e2e_fail "e2e_choose_memo_item click|key|shift-f10 UPS" ;;
    esac
    if e2e_memo_menu_x11; then
        e2e_wait_program_windows 2
    else
        e2e_wait_region_change "$E2E_MEMO_MENU_REGION" "$before" "the output area's context menu"
    fi
    local keys=() i
    for ((i = 0; i < $2; i++)); do keys+=(Up); done
    e2e_keys "${keys[@]}" Return
}

# Under X the menu is a window of its own. A Wayland popup is no window of the desktop's
# tree: there the menu is seen over a region of the output area where it shows item texts
# or separators (not only its plain background, as white as the area's), whether it opens
# at the pointer (200, 250) or at the caret at the start of the text; the caret is not in
# the region.
e2e_memo_menu_x11() { case "$E2E_SESSION" in bare | openbox | xfwm4) return 0 ;; *) return 1 ;; esac; }
E2E_MEMO_MENU_REGION="60x120+206+200"

# The menu's item for today's browsers, the one before the last.
e2e_choose_modern_css() { e2e_choose_memo_item "$1" 2; }

# The menu's last item, which reads the colours of the CSS in the output area.
e2e_choose_read_css() { e2e_choose_memo_item "$1" 1; }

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
