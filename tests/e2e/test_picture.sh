# The live picture in the real program: the label of the part under the pointer
# lights up and goes back over the gap, a code typed into a field recolours the picture
# at once, and a colour picked in the dialog recolours the part and lands in the field.
# Sessions: bare openbox sway
source "$(dirname "$0")/lib.sh"
e2e_start

label6=(175 138) # Label6's background, between its "2" and its "#"
neutral=$(e2e_pixel "${label6[@]}")

# Hover: the dark-shadow band lights Label6; the gap beside the picture is background.
e2e_move 100 50
e2e_wait_pixel "${label6[@]}" EEEEEE "Label6 over the darkshadow band"
e2e_move 110 50
e2e_wait_pixel "${label6[@]}" "$neutral" "Label6 over the gap"
e2e_move 12 12
e2e_wait_pixel 175 90 EEEEEE "Label4 over the 3dlight band"
e2e_expect_eq "$(e2e_pixel "${label6[@]}")" "$neutral" "Label6 after Label4 lit"

# Typing: the face recolours as soon as the sixth digit is in; a refused key changes nothing.
e2e_press EditFace
e2e_keys ctrl+a 1 2 3 4 5
e2e_barrier
e2e_expect_eq "$(e2e_pixel 30 30)" "C0C0C0" "face after five digits"
e2e_keys g
e2e_keys 6
e2e_wait_pixel 30 30 123456 "the button face after typing"
e2e_expect_eq "$(e2e_pixel 50 250)" "123456" "thumb face after typing"

# Picking: a click on the face opens the colour dialog; a colour typed into its HTML
# field and confirmed with Enter recolours the face and is written into EditFace.
e2e_press Face1
e2e_wait_window "Select Color" >/dev/null
e2e_wait_focus_window "Select Color"
e2e_keys alt+h ctrl+a
e2e_type "#abcdef"
e2e_keys Return
e2e_wait_gone "Select Color"
e2e_wait_focus_window Ondravik
e2e_wait_pixel 30 30 ABCDEF "the button face after the pick"
e2e_shot "$E2E_TMP/picked.png"
e2e_expect_eq "$(e2e_pixel_of "$E2E_TMP/picked.png" 50 250)" "ABCDEF" "thumb face after the pick"
e2e_expect_eq "$(e2e_pixel_of "$E2E_TMP/picked.png" 12 12)" "C0C0C0" "3dlight untouched"

# The field, read through Generate and Copy.
e2e_press Generate
e2e_press Copy
e2e_startup_block | sed 's/^scrollbar-face-color:#C0C0C0;/scrollbar-face-color:#ABCDEF;/' \
    >"$E2E_TMP/expected"
e2e_wait_clipboard -f "$E2E_TMP/expected"

e2e_press Exit
e2e_expect_exit 0
echo "picture: passed"
