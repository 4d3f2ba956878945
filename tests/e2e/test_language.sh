# Under a Chinese locale Qt's own dialogs speak Chinese, as the platform's would, while the
# program's own texts stay as they are in every language: its window's title and its
# boxes' captions. The dialogs are known by their titles as the desktop shows them.
# Sessions: bare openbox sway
source "$(dirname "$0")/lib.sh"
e2e_start LANG=zh_CN.UTF-8

e2e_expect_eq "$(e2e_title "$E2E_WID")" "Ondravik" "title of the main window"

# Each window gets its key once it holds the keyboard, and the next click goes to the
# main window once it holds it again.
for w in "Face1 选择颜色 Escape" "About 关于 Return" "Save 另存为 Escape"; do
    read -r control title key <<<"$w"
    [ "$title" = 另存为 ] && e2e_press Generate # so that Save opens its dialog
    e2e_press "$control"
    e2e_answer "$title" "$key"
done

e2e_press Exit
e2e_expect_exit 0
echo "language: passed"
