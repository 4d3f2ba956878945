# Under a Chinese locale Qt's own dialogs speak Chinese, as the platform's would, while the
# program's own texts stay as they are in every language: its window's title and its
# boxes' captions. The dialogs are known by their titles as the desktop shows them.
# Sessions: bare openbox sway
source "$(dirname "$0")/lib.sh"
e2e_start LANG=zh_CN.UTF-8

e2e_expect_eq "$(e2e_title "$E2E_WID")" "Ondravik" "title of the main window"

# Each window gets its key once it holds the keyboard, and the next click goes to the
# main window once it holds it again.
for w in "30 30 选择颜色 Escape" "366 104 关于 Return" "366 76 另存为 Escape"; do
    read -r x y title key <<<"$w"
    [ "$title" = 另存为 ] && e2e_click 366 20 # Generate, so that Save opens its dialog
    e2e_click "$x" "$y"
    e2e_wait_window "$title" >/dev/null
    e2e_wait_focus_window "$title"
    e2e_keys "$key"
    e2e_wait_gone "$title"
    e2e_wait_focus_window Ondravik
done

e2e_click 366 160 # Exit
e2e_expect_exit 0
echo "language: passed"
