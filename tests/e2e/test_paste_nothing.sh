# Pastes that bring no text into the output area, in the real program under X: with the
# clipboard and the selection empty (a fresh X server), holding only a picture, and owned by
# a program that stopped answering. Each is tried by Ctrl+V, Shift+Insert and a middle
# click. The program must carry on with its output as it was: Copy then puts exactly the
# generated block on the clipboard. A last paste of real text shows that pasting still works.
# Sessions: bare
source "$(dirname "$0")/lib.sh"
# The clipboard states are made with xclip and SIGSTOP on an X client; one X server is enough.
e2e_start

e2e_press Generate

# Ctrl+V and Shift+Insert paste the clipboard, the middle button the selection; a left
# click first puts the caret in the output area.
paste_three_ways() {
    e2e_press Output
    e2e_keys ctrl+v
    e2e_keys shift+Insert
    e2e_press Output 2
    kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "the program ended on a paste: $1"
}

# Makes xclip the owner of a selection (clipboard or primary) offering DATA as TARGET, and
# waits until it answers. It stays in the foreground under a time limit, in case the test
# ends early; SIGKILL also ends it while stopped. Its process id is kept in owners.
owners=()
own() {
    local selection=$1 target=$2 data=$3 pid
    printf '%b' "$data" | timeout -s KILL 120 xclip -quiet -selection "$selection" -t "$target" \
        -i >/dev/null 2>&1 &
    disown # no job report when it is killed
    local parent=$!
    _offered() {
        pid=$(pgrep -P "$parent" xclip || true)
        [ -n "$pid" ] && xclip -selection "$selection" -t TARGETS -o 2>/dev/null | grep -qx "$target"
    }
    e2e_wait_until "$E2E_WAIT" "xclip to offer $target on the $selection selection" _offered
    owners+=("$pid")
}

# Copy, then waits until the clipboard holds the bytes of the file given: the program
# answers only once it has handled the pastes queued before.
copy_gives() {
    e2e_press Copy
    e2e_wait_clipboard -f "$1"
}

paste_three_ways "empty clipboard and selection"

own clipboard image/png '\x89PNG\r\n\x1a\n'
own primary image/png '\x89PNG\r\n\x1a\n'
paste_three_ways "a picture only"

# Each question to an owner that stopped answering costs Qt's time-out (5 s).
kill -KILL "${owners[@]}"
owners=()
own clipboard UTF8_STRING 'never pasted'
own primary UTF8_STRING 'never pasted'
kill -STOP "${owners[@]}"
paste_three_ways "owners that stopped answering"

e2e_startup_block >"$E2E_TMP/expected"
copy_gives "$E2E_TMP/expected"
kill -KILL "${owners[@]}"

# A text on the clipboard is pasted where the caret is: at the end of the output.
printf 'pasted' | xclip -selection clipboard -i
e2e_wait_clipboard pasted
e2e_press Output
e2e_keys ctrl+End ctrl+v
(e2e_startup_block && printf 'pasted') >"$E2E_TMP/expected"
copy_gives "$E2E_TMP/expected"

e2e_close_box
e2e_expect_exit 0
echo "paste_nothing: passed"
