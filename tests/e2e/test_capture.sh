# A left press on the picture holds the pointer for the part it went down on until the
# left button comes up. Here the release never reaches the window: the left button is held
# on the face while a right click opens the face's colour dialog, which takes the release.
# The pointer goes to the track while the dialog is up, so that no move reaches the window
# between the dialog's end and the next press. After Cancel, a left click on the track must
# open the track's dialog, not the face's.
# Sessions: bare openbox sway
source "$(dirname "$0")/lib.sh"
e2e_start

e2e_move $(e2e_point Face1) # the face
e2e_wait_pixel 178 18 EEEEEE "the face's caption lit under the pointer"
e2e_mousedown 1
e2e_press Face1 3 # right click: the face's dialog opens on the right release
e2e_wait_window "Select Color" >/dev/null
e2e_wait_focus_window "Select Color"
e2e_mouseup 1
e2e_move $(e2e_point Track) # the track, between the up button and the thumb
e2e_keys Escape
e2e_wait_gone "Select Color"
e2e_wait_focus_window Ondravik

# The dialog opened by the next left click gets a colour of its own; the CSS tells which
# part it belonged to.
e2e_press Track # where the pointer is
e2e_wait_window "Select Color" >/dev/null
e2e_wait_focus_window "Select Color"
e2e_keys alt+h ctrl+a
e2e_type "#123456"
e2e_keys Return
e2e_wait_gone "Select Color"
e2e_wait_focus_window Ondravik

# The CSS tells which part took the colour: the track, and the face kept its own.
e2e_press Generate
e2e_press Copy
e2e_startup_block | sed 's/^scrollbar-track-color:#E0E0E0;/scrollbar-track-color:#123456;/' \
    >"$E2E_TMP/expected"
e2e_wait_clipboard -f "$E2E_TMP/expected"

e2e_press Exit
e2e_expect_exit 0
echo "capture: passed"
