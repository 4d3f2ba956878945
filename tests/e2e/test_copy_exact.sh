# Copy in the real program under X puts the output's characters on the clipboard exactly:
# a no-break space, a line separator (U+2028), CJK and an emoji pasted after the generated
# block come back byte for byte, only line breaks turned into CR LF.
# Sessions: bare
source "$(dirname "$0")/lib.sh"
# The text is put on the clipboard with xclip; the clipboard is read as on every session.
e2e_start

e2e_press Generate
printf 'a\xc2\xa0b\xe2\x80\xa8c\n滚动条颜色 \xf0\x9f\x98\x80\n' | xclip -selection clipboard -i
e2e_press Output
e2e_keys ctrl+End ctrl+v
e2e_press Copy

(e2e_startup_block && printf 'a\xc2\xa0b\xe2\x80\xa8c\r\n滚动条颜色 \xf0\x9f\x98\x80\r\n') >"$E2E_TMP/expected"
e2e_wait_clipboard -f "$E2E_TMP/expected"

e2e_close_box
e2e_expect_exit 0
echo "copy_exact: passed"
