# The simple commands in the real program. A digit typed right after start-up
# replaces the face code, leaving it incomplete. About opens a box that blocks the window:
# Generate clicked meanwhile does nothing (it would report the incomplete field). Enter
# dismisses the box; then Generate reports the incomplete field in a box of its own and
# leaves the output area as it was.
# Sessions: bare openbox sway
source "$(dirname "$0")/lib.sh"
e2e_start

memo="305x148+112+181"
empty_memo=$(e2e_region_hash "$memo")
e2e_keys 5 # replaces the selected start-up code of the face field

e2e_press About
about=$(e2e_wait_window "关于")
e2e_wait_focus_window "关于"
# The click must land on the window, not on the box over it (where the session can tell).
if declare -F e2e_window_rect >/dev/null; then
    read -r box_x box_y box_w box_h <<<"$(e2e_window_rect "$about")"
    read -r main_x main_y _ _ <<<"$(e2e_window_rect "$E2E_WID")"
    x=$((main_x + 366)) y=$((main_y + 20))
    if [ "$x" -ge "$box_x" ] && [ "$x" -lt $((box_x + box_w)) ] &&
        [ "$y" -ge "$box_y" ] && [ "$y" -lt $((box_y + box_h)) ]; then
        e2e_fail "the About box covers the Generate button"
    fi
fi
e2e_press Generate # while About is up
# Return goes to the About box only if the click left it with the keyboard; had Generate
# run, its error box would hold the keyboard instead and the window would not get it back.
e2e_answer "关于"
e2e_window_shown "错误" && e2e_fail "Generate ran while the About box was up"

e2e_press Generate
e2e_answer "错误"
e2e_barrier
e2e_expect_eq "$(e2e_region_hash "$memo")" "$empty_memo" "output area after the error"

e2e_close_box
e2e_expect_exit 0
echo "commands: passed"
