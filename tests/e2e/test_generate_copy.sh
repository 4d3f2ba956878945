# Generate then Copy in the real program: the clipboard holds the 13 lines of the
# CSS block, each ended by CR LF, byte for byte. Then the close box ends the program with
# status 0.
# Sessions: bare openbox sway gnome
source "$(dirname "$0")/lib.sh"
e2e_start

e2e_press Generate
e2e_press Copy
e2e_wait_startup_block

e2e_close_box
e2e_expect_exit 0
echo "generate_copy: passed"
