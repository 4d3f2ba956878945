# The program's windows as a desktop with a window manager treats them: exact titles; the
# main window 423x338 and never maximised or fullscreen, by whatever route the desktop
# offers; each box over the main window; the keyboard staying with a box after a click on
# the main window and after the main window is dragged by its title bar; a box that
# cannot be lost by minimising it; the desktop's close of the main window while a box is
# up leaving the program running with the box answering; and Copy read by another client
# of the desktop giving the exact 13 lines. Written against the session's window-manager
# primitives only, so it runs in every session that has a window manager.
# Sessions: openbox xfwm4 kwin gnome
source "$(dirname "$0")/lib.sh"
[ "$E2E_SESSION" = bare ] && e2e_skip "no window manager: nothing maximises, stacks or activates"
e2e_start

e2e_expect_eq "$(e2e_title "$E2E_WID")" "Ondravik" "title of the main window"

# The fixed size holds against every route: the desktop may refuse it, or the program
# puts the window back, and it ends up normal and 423x338 either way.
_e2e_fixed() {
    [ "$(e2e_wm_state "$E2E_WID")" = normal ] && [ "$(e2e_client_size)" = 423x338 ]
}
while read -r route; do
    e2e_wm_maximize "$route" >/dev/null
    e2e_wait_until "$E2E_WAIT" "the main window normal and 423x338 after the route $route (it is $(e2e_wm_state "$E2E_WID"), $(e2e_client_size))" _e2e_fixed
done < <(e2e_wm_maximize_routes)

_e2e_active_is() { [ "$(e2e_active_window)" = "$1" ]; }
_e2e_moved() { [ "$(e2e_window_rect "$E2E_WID")" != "$1" ]; }
_e2e_back() { [ "$(e2e_wm_state "$1")" = normal ] && [ "$(e2e_active_window)" = "$1" ]; }

# Control that opens the box and its title.
boxes=(
    "About 关于"
    "Hint 提示"
    "Save 错误" # Save before Generate: the error box
)
for b in "${boxes[@]}"; do
    read -r control title <<<"$b"
    e2e_press "$control"
    box=$(e2e_wait_window "$title")
    e2e_expect_eq "$(e2e_title "$box")" "$title" "title of the box $control opened"
    e2e_wait_until "$E2E_WAIT" "\"$title\" holding the keyboard" _e2e_active_is "$box"
    e2e_above "$box" "$E2E_WID" || e2e_fail "\"$title\" is not over the main window"

    # A click into the blocked main window (its output area) leaves the keyboard with the
    # box, over the main window.
    e2e_click_window "$E2E_WID" 200 300
    e2e_wait_until "$E2E_WAIT" "\"$title\" holding the keyboard after a click on the main window" \
        _e2e_active_is "$box"
    e2e_above "$box" "$E2E_WID" || e2e_fail "\"$title\" went under the main window after a click on it"

    # So does a drag of the main window by its title bar.
    where=$(e2e_window_rect "$E2E_WID")
    [ "$(e2e_drag_title "$E2E_WID" 40 30)" = held ] ||
        e2e_wait_until "$E2E_WAIT" "the main window moved by its title bar" _e2e_moved "$where"
    e2e_wait_until "$E2E_WAIT" "\"$title\" holding the keyboard after a drag of the main window" \
        _e2e_active_is "$box"

    # The key reaches the box, and once it has gone the main window has the keyboard.
    e2e_keys Return
    e2e_wait_gone "$title"
    e2e_wait_until "$E2E_WAIT" "the main window holding the keyboard after \"$title\"" \
        _e2e_active_is "$E2E_WID"
done

# The desktop's close of the main window while a box is up leaves the program running,
# the box answering.
e2e_press Hint
box=$(e2e_wait_window 提示)
e2e_wait_until "$E2E_WAIT" "the Hint box holding the keyboard" _e2e_active_is "$box"
e2e_close_box
e2e_keys Return
e2e_wait_gone 提示
kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "the program ended on a close while a box was up"
e2e_window_shown Ondravik || e2e_fail "the main window went away while a box was up"

# Copy, read by another client of the desktop.
e2e_wait_until "$E2E_WAIT" "the main window holding the keyboard after the Hint box" \
    _e2e_active_is "$E2E_WID"
e2e_press Generate
e2e_press Copy
e2e_wait_startup_block

# Minimised by the desktop's own route (if it offers one), a box comes back with the
# keyboard when the main window is clicked; where the desktop minimised the main window
# with it (openbox does, as a group), when the main window comes back from the task bar.
# Last, as openbox then takes the next click into the main window for itself.
e2e_press About
box=$(e2e_wait_window 关于)
e2e_wait_until "$E2E_WAIT" "the About box holding the keyboard" _e2e_active_is "$box"
if [ "$(e2e_wm_minimize "$box")" != none ]; then
    if [ "$(e2e_wm_state "$E2E_WID")" = minimized ]; then
        e2e_wm_unminimize "$E2E_WID"
    else
        e2e_click_window "$E2E_WID" 200 300
    fi
    e2e_wait_until "$E2E_WAIT" "the About box back and holding the keyboard after it was minimised" \
        _e2e_back "$box"
fi
e2e_keys Return
e2e_wait_gone 关于

e2e_close_box
e2e_expect_exit 0
echo "boxes: passed"
