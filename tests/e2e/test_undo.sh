# The program's own writes to the output area are no steps the user can undo: after
# Generate, Ctrl+Z in the output area leaves the block whole. A line the user then types is
# undone by Ctrl+Z as usual. The area's text is read through Copy.
# Sessions: bare openbox sway
source "$(dirname "$0")/lib.sh"
e2e_start

e2e_startup_block >"$E2E_TMP/block"

e2e_press Generate
e2e_click 260 320 # into the output area, below the text: the caret goes to its end
e2e_keys ctrl+z ctrl+z ctrl+z
e2e_press Copy
e2e_wait_clipboard -f "$E2E_TMP/block"

e2e_click 260 320
e2e_type Q
e2e_press Copy
# The text ends with the last line's characters: the caret at the end is after "</STYLE>".
sed 's|^</STYLE>|</STYLE>Q|' "$E2E_TMP/block" >"$E2E_TMP/typed"
e2e_wait_clipboard -f "$E2E_TMP/typed"
e2e_click 260 320
e2e_keys ctrl+z
e2e_press Copy
e2e_wait_clipboard -f "$E2E_TMP/block"

e2e_press Exit
e2e_expect_exit 0
echo "undo: passed"
