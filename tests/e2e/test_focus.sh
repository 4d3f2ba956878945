# An entry field selects its whole text only when the focus comes to it by the keyboard or
# from the program; a field that keeps the focus while a menu, a dialog or another window
# comes and goes keeps its caret. Each case ends in a code read back through the CSS.
# Sessions: bare openbox sway xfwm4 kwin gnome
source "$(dirname "$0")/lib.sh"
e2e_start

# The CSS line of one part, read through Generate and Copy.
# Waits until Generate and Copy give the block with the line of one part changed, as given
# (and the lines changed before as they were).
e2e_startup_block >"$E2E_TMP/expected"
expect_css_line() {
    e2e_press Generate
    e2e_press Copy
    sed -i "s/^scrollbar-$1-color:#[0-9A-F]*;/$2/" "$E2E_TMP/expected"
    e2e_wait_clipboard -f "$E2E_TMP/expected"
}

# Start-up: the face field has the focus with its text selected; typing replaces it. The
# twelve goes onto the clipboard, for the paste below, and the code is put back.
e2e_type 12
e2e_keys ctrl+a ctrl+c
e2e_wait_clipboard "12"
e2e_keys ctrl+a
e2e_type C0C0C0

# Tab selects the arrow field's text: typing replaces it. Then Paste from the field's
# context menu: the menu took the focus and gave it back, which must not select the text,
# so the clipboard's text lands after the caret.
e2e_keys Tab
e2e_type C0C0
# The menu opens below and right of the click, over two fields that have no caret: once
# that part of the window changes, the menu is up and takes the key.
below="60x40+245+60"
e2e_barrier
before=$(e2e_region_hash "$below")
e2e_press EditArrow 3 # right click into EditArrow: its context menu
e2e_wait_region_change "$below" "$before" "the field's context menu"
e2e_keys p # Paste
expect_css_line arrow "scrollbar-arrow-color:#C0C012;"

# A click into the face field puts the caret at its end, and a digit is deleted. The
# track's colour dialog comes and goes; the next digit completes the code where the caret
# was.
e2e_click 280 18 # EditFace, right of its text
e2e_keys BackSpace
e2e_press Track # between the up button and the thumb: its colour dialog
e2e_answer "Select Color" Escape
e2e_type 5
expect_css_line face "scrollbar-face-color:#C0C0C5;"

# An incomplete field is reported and given the focus by the program: dismissed, the box
# hands back the window with that field's text selected, so typing replaces it.
e2e_click 280 18 # EditFace, right of its text
e2e_keys BackSpace
e2e_press Generate
e2e_answer "错误"
e2e_type ABCDEF
expect_css_line face "scrollbar-face-color:#ABCDEF;"

# The output area's context menu, used with the arrow keys and closed by a click into the
# window (the output area, beside the menu): the window keeps the keyboard focus the
# desktop wants from a program that sets the clipboard, so Copy puts the block there. The
# field's code goes onto the clipboard first, so that only Copy can bring the block.
e2e_press EditFace
e2e_keys ctrl+a ctrl+c
e2e_wait_clipboard "ABCDEF"
# The menu opens below and right of the click and covers the strip of bare window below
# the output area, where no caret blinks.
strip="150x6+220+331"
e2e_barrier
before=$(e2e_region_hash "$strip")
e2e_press Output 3
e2e_wait_region_change "$strip" "$before" "the output area's context menu"
e2e_keys Down Down
e2e_click 150 200
e2e_wait_region "$strip" "$before" "the output area's context menu gone"
e2e_press Copy
e2e_wait_clipboard -f "$E2E_TMP/expected"

e2e_press Exit
e2e_expect_exit 0
echo "focus: passed"
