# What an X11 desktop sees of the window: the program's identity (WM_CLASS, the icon), the
# whole frame centred on the screen, the About box kept above the window it blocks and the
# window active again once the box is gone, and a size that neither a maximise request nor
# a drag on the frame's corner changes (openbox offers no maximise to a window that cannot
# be resized, whatever its Motif hints say).
source "$(dirname "$0")/lib.sh"
[ "$E2E_SESSION" = sway ] && e2e_skip "X11 window properties"
e2e_start

e2e_expect_eq "$("$E2E_X11" class "$E2E_WID")" "ondravik ondravik" "WM_CLASS"
"$E2E_X11" icon "$E2E_WID" | grep -qx 32x32 || e2e_fail "no 32x32 image in _NET_WM_ICON"

# The frame (none without a window manager) centred, to the pixel where the free space is
# odd.
eval "$("$E2E_X11" geometry "$E2E_WID")"
[ "$E2E_SESSION" = openbox ] && [ "$FRAME_TOP" -eq 0 ] && e2e_fail "openbox drew no frame"
left=$((X - FRAME_LEFT)) top=$((Y - FRAME_TOP))
right=$((SCREEN_WIDTH - X - WIDTH - FRAME_RIGHT)) bottom=$((SCREEN_HEIGHT - Y - HEIGHT - FRAME_BOTTOM))
for gap in "$((left - right)) horizontal" "$((top - bottom)) vertical"; do
    read -r d what <<<"$gap"
    [ "${d#-}" -le 1 ] || e2e_fail "frame not centred ($what): left $left right $right top $top bottom $bottom"
done

# The About box stays above the window it blocks, also after a click on that window, and
# has the keyboard; once it is gone the main window is active again.
e2e_click 366 104 # About
about=$(e2e_wait_window "关于")
e2e_click 200 300 # the output area, blocked
e2e_expect_eq "$("$E2E_X11" stacking | tail -n1)" "$about" "topmost window while About is up"
if [ "$E2E_SESSION" = openbox ]; then
    e2e_expect_eq "$("$E2E_X11" active)" "$about" "active window while About is up"
fi
e2e_keys Return
e2e_wait_gone "关于"
if [ "$E2E_SESSION" = openbox ]; then
    for _ in $(seq 100); do
        [ "$("$E2E_X11" active)" = "$E2E_WID" ] && break
        sleep 0.05
    done
    e2e_expect_eq "$("$E2E_X11" active)" "$E2E_WID" "active window after About"

    # A request openbox grants, sent after the maximise request: once it shows, the
    # maximise request has been handled too.
    "$E2E_X11" maximize "$E2E_WID"
    "$E2E_X11" above "$E2E_WID"
    for _ in $(seq 100); do
        "$E2E_X11" state "$E2E_WID" | grep -q '_NET_WM_STATE_ABOVE' && break
        sleep 0.05
    done
    "$E2E_X11" state "$E2E_WID" | grep -q '_NET_WM_STATE_ABOVE' || e2e_fail "openbox did not answer"
    e2e_expect_eq "$(e2e_client_size)" "423x338" "client size after a maximise request"
    eval "$("$E2E_X11" geometry "$E2E_WID")"
    corner_x=$((X + WIDTH + FRAME_RIGHT - 1)) corner_y=$((Y + HEIGHT + FRAME_BOTTOM - 1))
    xdotool mousemove "$corner_x" "$corner_y" mousedown 1 \
        mousemove $((corner_x + 60)) $((corner_y + 60)) mouseup 1
    e2e_settle
    e2e_expect_eq "$(e2e_client_size)" "423x338" "client size after dragging the frame's corner"
fi

e2e_click 366 160 # Exit
e2e_expect_exit 0
echo "desktop_x11: passed"
