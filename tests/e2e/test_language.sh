# Under a Chinese locale Qt's own dialogs speak Chinese, as the platform's would, while the
# program's own texts stay as they are in every language: its window's title and its
# boxes' captions. The dialogs are known by their titles as the desktop shows them.
source "$(dirname "$0")/lib.sh"
e2e_start LANG=zh_CN.UTF-8

e2e_expect_eq "$(e2e_title "$E2E_WID")" "Ondravik" "title of the main window"

e2e_click 30 30 # the face: the colour dialog
e2e_wait_window "选择颜色" >/dev/null
e2e_keys Escape
e2e_wait_gone "选择颜色"

e2e_click 366 104 # About: the program's own caption
e2e_wait_window "关于" >/dev/null
e2e_keys Return
e2e_wait_gone "关于"

e2e_click 366 20 # Generate
e2e_click 366 76 # Save
e2e_wait_window "另存为" >/dev/null
e2e_keys Escape
e2e_wait_gone "另存为"

e2e_click 366 160 # Exit
e2e_expect_exit 0
echo "language: passed"
