# Saving with the real binary: Generate, Save, type a full path without an
# extension into the file dialog and press Enter; the file gets ".css" and holds exactly
# the nine lines of the BODY rule with CR LF, and nothing else is left under HOME.
# Sessions: bare openbox sway
source "$(dirname "$0")/lib.sh"
e2e_start

out="$E2E_TMP/out"
mkdir -p "$out"
# The BODY rule: lines 2 to 10 of the block.
e2e_startup_block | sed -n '3,11p' >"$E2E_TMP/expected.css"
e2e_expect_eq "$(stat -c %s "$E2E_TMP/expected.css")" 246 "size of the expected text"

e2e_press Generate
e2e_press Save

e2e_wait_window 'Save As' >/dev/null
e2e_wait_focus_window 'Save As'
e2e_type "$out/style"
e2e_keys Return

e2e_wait_gone 'Save As'
_saved() { [ "$(stat -c %s "$out/style.css" 2>/dev/null)" = 246 ]; }
e2e_wait_until "$E2E_WAIT" "the saved file $out/style.css with its 246 bytes" _saved
e2e_expect_eq "$(ls -A "$out")" "style.css" "files in the target folder"
e2e_expect_eq "$(stat -c %s "$out/style.css")" 246 "size of the saved file"
e2e_expect_eq "$(sha256sum <"$out/style.css")" "$(sha256sum <"$E2E_TMP/expected.css")" "bytes"
e2e_expect_eq "$(od -An -tx1 -N3 "$out/style.css" | tr -d ' ')" "424f44" "first bytes (no BOM)"
e2e_expect_eq "$(tail -c2 "$out/style.css" | od -An -tx1 | tr -d ' ')" "0d0a" "last bytes"

# The window takes the next command: Exit ends the program.
e2e_wait_focus_window Ondravik
e2e_press Exit
e2e_expect_exit 0

leftovers=$(find "$HOME" -mindepth 1 -type f)
e2e_expect_eq "$leftovers" "" "files the program left under HOME"
echo "save: passed"
