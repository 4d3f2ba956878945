# Pastes while the clipboard's owner has stopped answering (a program frozen while it holds
# the selection), in the real program: into a field by Ctrl+V and by the middle button, and
# into the output area by Ctrl+V. Each paste holds the window for one short wait at most,
# then does nothing and the program goes on; a later paste from a live owner works.
#
# Under X11 the owner is tools/x11_silent_owner, which never answers and notes each question
# put to it: each paste must put exactly one (Qt waits about 5 s for it). Under Wayland it is
# wl-copy stopped with SIGSTOP; Qt reads its pipe with a time-out of its own, and the
# window must answer again within 6 s of the paste.
source "$(dirname "$0")/lib.sh"
# The X11 clipboard is the same with and without a window manager: the bare server runs it.
[ "$E2E_SESSION" = openbox ] && e2e_skip "X11 clipboard, tested on the bare X server"
e2e_start

owner_pids=()
# Makes a silent owner of the clipboard or the selection (clipboard | primary).
silence() {
    local selection=$1 pid
    if [ "$E2E_SESSION" = sway ]; then
        local flag=()
        [ "$selection" = primary ] && flag=(--primary)
        printf 'never pasted' | wl-copy --foreground "${flag[@]}" &
        pid=$!
        e2e_wait_until 5 "wl-copy offers the $selection" \
            bash -c "wl-paste ${flag[*]} --list-types | grep -q text/plain"
        kill -STOP "$pid"
    else
        local name=CLIPBOARD
        [ "$selection" = primary ] && name=PRIMARY
        : >"$E2E_TMP/questions"
        "$E2E_TOOLS/x11_silent_owner" "$E2E_TMP/questions" "$name" >"$E2E_TMP/owner.out" &
        pid=$!
        e2e_wait_until 5 "the silent owner holds the $selection" \
            grep -qx ready "$E2E_TMP/owner.out"
    fi
    owner_pids+=("$pid")
}

# Ends the silent owners (SIGKILL ends a stopped process too).
end_owners() {
    ((${#owner_pids[@]})) && kill -KILL "${owner_pids[@]}" 2>/dev/null
    owner_pids=()
}

# After a paste: the keys of the probe reach the program only once the paste is over, so
# the wait for their result measures how long the window was held. Under X11 the owner
# must have been asked exactly once.
started=0
paste_start() { started=${EPOCHREALTIME/./}; }
paste_over() {
    local what=$1 selection=$2 held
    held=$(((${EPOCHREALTIME/./} - started) / 1000))
    echo "$what: window held ${held} ms"
    if [ "$E2E_SESSION" = sway ]; then
        ((held <= 6000)) || e2e_fail "$what: the window was held ${held} ms, more than 6 s"
    else
        e2e_expect_eq "$(cat "$E2E_TMP/questions")" "$selection TARGETS" \
            "$what: questions to the silent owner"
    fi
}

# The face field has the focus with "C0C0C0" selected: the paste leaves it, Ctrl+C copies it.
silence clipboard
e2e_wait_focus_window Ondravik
paste_start
e2e_keys ctrl+v ctrl+c
e2e_wait_clipboard C0C0C0
paste_over "Ctrl+V into a field" CLIPBOARD
end_owners

# The middle button in the 3D light field; Tab and Ctrl+C then copy the shadow field.
silence primary
paste_start
e2e_click 238 90 2
e2e_keys Tab ctrl+c
e2e_wait_clipboard 808080
paste_over "middle button into a field" PRIMARY
end_owners

# Ctrl+V into the output area; Generate and Copy then give the block.
silence clipboard
e2e_click 200 250
paste_start
e2e_keys ctrl+v
e2e_click 366 20 # Generate
e2e_click 366 48 # Copy
e2e_wait_clipboard "$(e2e_startup_block)"
paste_over "Ctrl+V into the output area" CLIPBOARD
end_owners

# A live owner again: the track field takes its text's first line.
if [ "$E2E_SESSION" = sway ]; then
    printf 'A1B2C3\nnext' | wl-copy
else
    printf 'A1B2C3\nnext' | xclip -selection clipboard -i
fi
e2e_click 238 162
e2e_keys ctrl+a ctrl+v
e2e_click 366 20 # Generate
e2e_click 366 48 # Copy
e2e_wait_clipboard "$(e2e_startup_block | sed 's/track-color:#E0E0E0/track-color:#A1B2C3/')"

e2e_close_box
e2e_expect_exit 0
echo "paste_silent: passed"
