# In a GNOME Wayland session the program chooses X11 through Xwayland by itself, so its
# windows get mutter's frames; a platform the user names in QT_QPA_PLATFORM wins over that
# choice. The shell's own window list tells the two kinds of client apart, and a Wayland
# client reads what the X11 program copied. The choice is made for that desktop alone.
# Sessions: gnome
source "$(dirname "$0")/lib.sh"
e2e_start

# The kinds of client (x11, wayland) of the windows the shell lists as Ondravik.
ondravik_clients() { e2e_gnome_windows | awk -F '\t' '$6 == "Ondravik" { print $2 }' | sort; }

e2e_expect_eq "$(ondravik_clients)" "x11" "the program's client kind in GNOME"

# A second program that the user starts on Wayland, beside the first.
QT_QPA_PLATFORM=wayland "$ONDRAVIK" >"$E2E_TMP/wayland.log" 2>&1 &
wayland_pid=$!
_both_kinds() { [ "$(ondravik_clients | paste -sd ' ')" = "wayland x11" ]; }
e2e_wait_until "$E2E_WAIT" "the shell to list the user's Wayland Ondravik beside the X11 one" \
    _both_kinds
kill "$wayland_pid"
wait "$wayland_pid" 2>/dev/null || true

# Through Xwayland the clipboard is still the desktop's: Copy in the X11 program, read by
# a Wayland client of the shell, gives the exact 13 lines.
e2e_wait_focus_window Ondravik
e2e_press Generate
e2e_press Copy
e2e_wait_startup_block
e2e_startup_block >"$E2E_TMP/block"
_wayland_reads_block() {
    timeout 5 wl-paste --no-newline >"$E2E_TMP/wl-paste" 2>/dev/null &&
        cmp -s "$E2E_TMP/wl-paste" "$E2E_TMP/block"
}
e2e_wait_until "$E2E_WAIT" "wl-paste on the shell's Wayland display to read the 13 lines" \
    _wayland_reads_block

e2e_close_box
e2e_expect_exit 0
echo "platform: passed"
