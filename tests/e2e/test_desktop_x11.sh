# What an X11 desktop sees of the window: the program's identity (WM_CLASS, the icon), the
# whole frame centred on the screen, the About box kept above the window it blocks and the
# window active again once the box is gone, and a size that neither a maximise request nor
# a drag on the frame's corner changes (openbox offers no maximise to a window that cannot
# be resized, whatever its Motif hints say).
# Sessions: bare openbox
source "$(dirname "$0")/lib.sh"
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
e2e_press About
about=$(e2e_wait_window "关于")
e2e_wait_focus_window "关于"
e2e_click 200 300 # the output area, blocked
# The box is raised and activated again after the click: wait for that, then for it to
# stay so, read again after the key sent to it has been handled.
_about_on_top() { [ "$("$E2E_X11" stacking | tail -n1)" = "$about" ]; }
e2e_wait_until "$E2E_WAIT" "the About box on top after a click on the window" _about_on_top
if [ "$E2E_SESSION" = openbox ]; then
    _about_active() { [ "$("$E2E_X11" active)" = "$about" ]; }
    e2e_wait_until "$E2E_WAIT" "the About box active after a click on the window" _about_active
fi
e2e_wait_focus_window "关于"
e2e_keys Return
e2e_wait_gone "关于"
if [ "$E2E_SESSION" = openbox ]; then
    _main_active() { [ "$("$E2E_X11" active)" = "$E2E_WID" ]; }
    e2e_wait_until "$E2E_WAIT" "the main window active again after About" _main_active

    # A request openbox grants, sent after the maximise request: once it shows, the
    # maximise request has been handled too.
    "$E2E_X11" maximize "$E2E_WID"
    "$E2E_X11" above "$E2E_WID"
    _above() { "$E2E_X11" state "$E2E_WID" | grep -q '_NET_WM_STATE_ABOVE'; }
    e2e_wait_until "$E2E_WAIT" "openbox to answer the requests" _above
    e2e_expect_eq "$(e2e_client_size)" "423x338" "client size after a maximise request"
    # The drag on the frame's corner, then a request openbox grants: it handles both in the
    # order they came, so once the request shows, the drag has been handled too.
    eval "$("$E2E_X11" geometry "$E2E_WID")"
    corner_x=$((X + WIDTH + FRAME_RIGHT - 1)) corner_y=$((Y + HEIGHT + FRAME_BOTTOM - 1))
    xdotool mousemove "$corner_x" "$corner_y" mousedown 1 \
        mousemove $((corner_x + 60)) $((corner_y + 60)) mouseup 1
    "$E2E_X11" unabove "$E2E_WID"
    _not_above() { ! "$E2E_X11" state "$E2E_WID" | grep -q '_NET_WM_STATE_ABOVE'; }
    e2e_wait_until "$E2E_WAIT" "openbox to answer the request after the drag" _not_above
    e2e_expect_eq "$(e2e_client_size)" "423x338" "client size after dragging the frame's corner"
fi

e2e_press Exit
e2e_expect_exit 0
echo "desktop_x11: passed"
