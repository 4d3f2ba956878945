# In a GNOME Wayland session the program chooses X11 through Xwayland by itself, so its
# windows get mutter's frames; a platform the user names in QT_QPA_PLATFORM wins over that
# choice. The shell's own window list tells the two kinds of client apart. The choice is
# made for that desktop alone.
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

e2e_close_box
e2e_expect_exit 0
echo "platform: passed"
