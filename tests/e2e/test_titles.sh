# Every window of the program carries, as the desktop shows it (_NET_WM_NAME under X11, the
# toplevel's title under Wayland), exactly its own caption: no program name is appended.
# Each window is opened with the control a user would use and dismissed again.
# Sessions: bare openbox sway xfwm4 kwin gnome
source "$(dirname "$0")/lib.sh"
e2e_start

e2e_expect_eq "$(e2e_title "$E2E_WID")" "Ondravik" "title of the main window"

# Control that opens the window, its title, the key that dismisses it.
windows=(
    "About 关于 Return"
    "Hint 提示 Return"
    "Save 错误 Return"           # Save before Generate: the error box
    "Face1 Select\ Color Escape" # the face of the picture: the colour dialog
)
for w in "${windows[@]}"; do
    eval "set -- $w"
    control=$1 title=$2 key=$3
    e2e_press "$control"
    handle=$(e2e_wait_window "$title")
    e2e_expect_eq "$(e2e_title "$handle")" "$title" "title of the window $control opened"
    e2e_answer "$title" "$key"
done

e2e_press Generate # so that Save opens its dialog
e2e_press Save
handle=$(e2e_wait_window "Save As")
e2e_expect_eq "$(e2e_title "$handle")" "Save As" "title of the save dialog"
e2e_answer "Save As" Escape

e2e_press Exit
e2e_expect_exit 0
echo "titles: passed"
