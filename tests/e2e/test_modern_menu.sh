# The output area's context-menu item for today's browsers in the real program under X.
# With a field incomplete it shows Generate's error box, puts the focus in that field and
# changes nothing: not the clipboard, the picture or the output area. Completed again, the
# item (by right click, then by the Menu key) puts the style sheet on the clipboard with
# CR LF line ends, and the output area keeps the classic block.
# Sessions: bare openbox
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/context_menu.sh"
e2e_start

e2e_startup_block >"$E2E_TMP/block"
e2e_press Generate # the output area holds the classic block
picture="110x330+0+0"
memo="305x148+112+181"
e2e_press EditShadow
e2e_keys End BackSpace
e2e_press Copy # the clipboard holds the classic block
e2e_wait_clipboard -f "$E2E_TMP/block"
e2e_barrier
picture_before=$(e2e_region_hash "$picture")
memo_before=$(e2e_region_hash "$memo")

e2e_choose_modern_css click
e2e_answer "错误"
e2e_barrier
e2e_expect_eq "$(e2e_clipboard | od -An -tx1)" "$(od -An -tx1 <"$E2E_TMP/block")" \
    "clipboard after the error"
e2e_expect_eq "$(e2e_region_hash "$picture")" "$picture_before" "picture after the error"
e2e_expect_eq "$(e2e_region_hash "$memo")" "$memo_before" "output area after the error"

# The focus is in the shadow field, its text selected: End, and the last digit again.
e2e_keys End 0
e2e_choose_modern_css click
css=$(e2e_wait_clipboard_change "$E2E_TMP/block" | od -An -c)
case "$css" in
*"/   *       S   c   r   o   l   l"*) ;;
*) e2e_fail "the clipboard does not hold the style sheet: $css" ;;
esac
bytes=$(e2e_clipboard | od -An -tx1 | tr -s ' \n' ' ')
lf=$(grep -o '0a' <<<"$bytes" | wc -l)
crlf=$(grep -o '0d 0a' <<<"$bytes" | wc -l)
[ "$lf" -gt 10 ] && [ "$lf" -eq "$crlf" ] || e2e_fail "line ends: $lf LF, $crlf CR LF"
e2e_clipboard | grep -q 'inset -1px -1px #808080;' || e2e_fail "shadow code missing"
first=$(e2e_clipboard | od -An -tx1)

# The output area still holds the classic block (the right click gave it the focus, so
# its look changed: Copy tells its text). Then the Menu key gives the same style sheet.
e2e_press Copy
e2e_wait_clipboard -f "$E2E_TMP/block"
e2e_choose_modern_css key
e2e_wait_clipboard_change "$E2E_TMP/block" >/dev/null
e2e_expect_eq "$(e2e_clipboard | od -An -tx1)" "$first" "clipboard after the Menu key"

e2e_close_box
e2e_expect_exit 0
echo "modern_menu: passed"
