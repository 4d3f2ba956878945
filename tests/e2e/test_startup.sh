# Starting the real program: one window, titled "Ondravik" as the desktop shows it, of the
# fixed client size, the picture drawn, and the Exit button ending the process with status 0.
# Sessions: bare openbox sway
source "$(dirname "$0")/lib.sh"
e2e_start

e2e_expect_eq "$(e2e_title "$E2E_WID")" "Ondravik" "title of the main window"
e2e_expect_eq "$(e2e_client_size)" "423x338" "client size"

e2e_shot "$E2E_TMP/start.png"
e2e_expect_eq "$(e2e_pixel_of "$E2E_TMP/start.png" 30 30)" "C0C0C0" "face"
e2e_expect_eq "$(e2e_pixel_of "$E2E_TMP/start.png" 7 200)" "000000" "track outline"

e2e_press Exit
e2e_expect_exit 0
echo "startup: passed"
