# The display going away under the running program (the X server ends, as at a logout):
# the program ends as a plain Qt program does, with exit status 1, and nothing is torn
# down after the display is gone: no crash, and under the sanitizer build no report.
source "$(dirname "$0")/lib.sh"
# Ending the display server is done to the bare session's own Xvfb.
[ "$E2E_SESSION" = bare ] || e2e_skip "ends the X server, tested on the bare X server"
e2e_start

e2e_click 366 20 # Generate: the output area holds text when the display goes
kill "$E2E_XVFB_PID"
e2e_expect_exit 1
if grep -qE "Sanitizer|runtime error" "$E2E_TMP/app.log"; then
    cat "$E2E_TMP/app.log" >&2
    e2e_fail "a sanitizer report"
fi
echo "display_loss: passed"
