# While a box or dialog is up the main window takes no input, and stays so on every desktop:
# a click into the main window brings the box back to the front with the keyboard (the next
# key dismisses it), and the desktop's close request for the main window is refused until
# the box is gone. Then the close box ends the program with status 0.
# Sessions: bare openbox xfwm4 sway kwin gnome
source "$(dirname "$0")/lib.sh"
e2e_start

# Control that opens the window, its title, the key that dismisses it.
windows=(
    "About 关于 Return"
    "Hint 提示 Return"
    "Save 错误 Return"           # Save before Generate: the error box
    "Face1 Select\ Color Escape" # the face of the picture: the colour dialog
    "Save Save\ As Escape"       # Save after Generate: the save dialog
)
# A point of the main window, relative to it, that the window given leaves uncovered, its
# frame included; nothing when it covers them all (xfwm4 centres the Save As dialog, which
# is larger, over the main window, and a click there would open the dialog's own lists).
_uncovered_point() {
    local mx my bx by bw bh p
    read -r mx my _ _ <<<"$(e2e_window_rect "$E2E_WID")"
    read -r bx by bw bh <<<"$(e2e_window_rect "$1")"
    for p in "200 320" "20 320" "400 320" "400 6" "20 6"; do
        set -- $p
        e2e_rects_overlap "$((mx + $1)) $((my + $2)) 1 1" \
            "$((bx - 40)) $((by - 40)) $((bw + 80)) $((bh + 80))" || { echo "$p"; return; }
    done
}

for w in "${windows[@]}"; do
    eval "set -- $w"
    control=$1 title=$2 key=$3
    [ "$title" = "Save As" ] && e2e_press Generate # so that Save opens its dialog
    e2e_press "$control"
    box=$(e2e_wait_window "$title")
    e2e_wait_focus_window "$title"
    # A click into the main window where the box leaves it uncovered (the output area
    # where it can), blocked. A bare X server has no desktop that stacks or activates
    # windows on a click, so there the box simply keeps the keyboard.
    if [ "$E2E_SESSION" != bare ]; then
        point=$(_uncovered_point "$box")
        if [ -n "$point" ]; then
            echo "click at $point for \"$title\"" && e2e_click $point
        else
            echo "\"$title\" covers the whole main window: no click into it"
        fi
    fi
    e2e_close_box
    # The key reaches the box only if the click left it in front with the keyboard; by
    # the time it has gone, the close request sent before the key has been handled.
    e2e_wait_focus_window "$title"
    e2e_keys "$key"
    e2e_wait_gone "$title"
    kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "the program ended on a close while \"$title\" was up"
    e2e_window_shown Ondravik || e2e_fail "the main window went away while \"$title\" was up"
    e2e_wait_focus_window Ondravik
done

e2e_close_box
e2e_expect_exit 0
echo "modal: passed"
