# The display going away under the running program (the X server ends, as at a logout):
# the program ends as a plain Qt program does, with exit status 1, and nothing is torn
# down after the display is gone: no crash, and under the sanitizer build no report.
# Sessions: bare
source "$(dirname "$0")/lib.sh"
# Ending the display server is done to the bare session's own Xvfb.
e2e_start
memo=$(e2e_region_hash "305x148+112+181")

e2e_press Generate # the output area holds text when the display goes
e2e_wait_region_change "305x148+112+181" "$memo" "the generated text in the output area"
kill "$SERVERS_XVFB_PID"
e2e_expect_exit 1
if grep -qE "Sanitizer|runtime error" "$E2E_TMP/app.log"; then
    cat "$E2E_TMP/app.log" >&2
    e2e_fail "a sanitizer report"
fi
echo "display_loss: passed"
