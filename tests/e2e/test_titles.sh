# Every window of the program carries, as the desktop shows it (_NET_WM_NAME under X11, the
# toplevel's title under Wayland), exactly its own caption: no program name is appended.
# Each window is opened with the control a user would use and dismissed again.
# Sessions: bare openbox sway xfwm4 kwin gnome
source "$(dirname "$0")/lib.sh"
e2e_start

e2e_expect_eq "$(e2e_title "$E2E_WID")" "Ondravik" "title of the main window"

# Control that opens the window (x y), its title, the key that dismisses it.
windows=(
    "366 104 关于 Return"        # About
    "366 132 提示 Return"        # Hint
    "366 76 错误 Return"         # Save before Generate: the error box
    "30 30 Select\ Color Escape" # the face of the picture: the colour dialog
)
for w in "${windows[@]}"; do
    eval "set -- $w"
    e2e_click "$1" "$2"
    handle=$(e2e_wait_window "$3")
    e2e_expect_eq "$(e2e_title "$handle")" "$3" "title of the window opened at ($1,$2)"
    e2e_wait_focus_window "$3"
    e2e_keys "$4"
    e2e_wait_gone "$3"
    e2e_wait_focus_window Ondravik
done

e2e_click 366 20 # Generate, so that Save opens its dialog
e2e_click 366 76 # Save
handle=$(e2e_wait_window "Save As")
e2e_expect_eq "$(e2e_title "$handle")" "Save As" "title of the save dialog"
e2e_wait_focus_window "Save As"
e2e_keys Escape
e2e_wait_gone "Save As"
e2e_wait_focus_window Ondravik

e2e_click 366 160 # Exit
e2e_expect_exit 0
echo "titles: passed"
