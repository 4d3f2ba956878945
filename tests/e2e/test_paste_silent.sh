# Pastes while the clipboard's owner has stopped answering (a program frozen while it holds
# the selection), in the real program: into a field by Ctrl+V and by the middle button, and
# into the output area by Ctrl+V, and a field's context menu, which asks whether Paste can
# bring text. Each holds the window for one short wait at most, then does nothing and the
# program goes on; a later paste from a live owner works.
#
# Under X11 the owner is tools/x11_silent_owner, which never answers and notes each question
# put to it: each paste must put exactly one (Qt waits about 5 s for it). Under Wayland it is
# wl-copy stopped with SIGSTOP; Qt reads its pipe with a time-out of its own, and the
# window must answer again within 6 s of the paste. The X11 clipboard is the same with and
# without a window manager: the bare server runs it.
# Sessions: bare sway
source "$(dirname "$0")/lib.sh"
e2e_start

owner_pids=()
# Makes a silent owner of the clipboard or the selection (clipboard | primary).
silence() {
    local selection=$1 pid
    if [ "$E2E_SESSION" = sway ]; then
        local flag=()
        [ "$selection" = primary ] && flag=(--primary)
        printf 'never pasted' | wl-copy --foreground "${flag[@]}" 2>/dev/null &
        pid=$!
        disown # no job report when it is killed
        e2e_wait_until 5 "wl-copy offers the $selection" \
            bash -c "wl-paste ${flag[*]} --list-types | grep -q text/plain"
        kill -STOP "$pid"
    else
        local name=CLIPBOARD
        [ "$selection" = primary ] && name=PRIMARY
        : >"$E2E_TMP/questions"
        "$E2E_TOOLS/x11_silent_owner" "$E2E_TMP/questions" "$name" >"$E2E_TMP/owner.out" &
        pid=$!
        disown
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

# A paste, then a probe: a click on About. The click reaches the program only once the
# paste is over, so the wait for the box measures how long the window was held. The test
# never reads the clipboard meanwhile, so under X11 every question the silent owner noted
# is the program's: there must be exactly one.
paste_then_probe() {
    local what=$1 selection=$2 held start
    shift 2
    start=${EPOCHREALTIME/./}
    "$@"
    e2e_press About
    e2e_wait_window 关于 >/dev/null
    held=$(((${EPOCHREALTIME/./} - start) / 1000))
    echo "$what: window held ${held} ms"
    ((held <= limit_ms)) || e2e_fail "$what: the window was held ${held} ms"
    if [ "$E2E_SESSION" != sway ]; then
        e2e_expect_eq "$(cat "$E2E_TMP/questions")" "$selection TARGETS" \
            "$what: questions to the silent owner"
    fi
    e2e_answer 关于
    # The field that gets the focus back selects its text and so takes the X selection: the
    # next silent owner must come after that, or the program would own it again.
    e2e_barrier
    end_owners
}
# Under Wayland the limit is the one users are promised; under X11 one question costs
# Qt's 5 s time-out, and the count of questions is the verdict (the time only catches a
# hold of another kind).
limit_ms=6000
[ "$E2E_SESSION" = sway ] || limit_ms=9000

e2e_wait_focus_window Ondravik
silence clipboard
paste_then_probe "Ctrl+V into a field" CLIPBOARD e2e_keys ctrl+v

silence primary
paste_then_probe "middle button into a field" PRIMARY e2e_click 270 90 2

silence clipboard
e2e_press Output
paste_then_probe "Ctrl+V into the output area" CLIPBOARD e2e_keys ctrl+v

# A field's context menu asks whether Paste can bring text: one question too. The menu,
# once it is up, takes the Escape that closes it before the probe.
menu_then_escape() {
    local below="60x40+245+60" before
    e2e_barrier
    before=$(e2e_region_hash "$below")
    e2e_press EditArrow 3
    e2e_wait_region_change "$below" "$before" "the field's context menu"
    e2e_keys Escape
    e2e_wait_region "$below" "$before" "the field's context menu gone"
}
silence clipboard
paste_then_probe "a field's context menu" CLIPBOARD menu_then_escape

# A live owner again: the track field takes its text's first line.
if [ "$E2E_SESSION" = sway ]; then
    printf 'A1B2C3\nnext' | wl-copy 2>/dev/null
else
    printf 'A1B2C3\nnext' | xclip -selection clipboard -i 2>/dev/null
fi
e2e_press EditTrack
e2e_keys ctrl+a ctrl+v
e2e_press Generate
e2e_press Copy
e2e_startup_block | sed 's/track-color:#E0E0E0/track-color:#A1B2C3/' >"$E2E_TMP/expected"
e2e_wait_clipboard -f "$E2E_TMP/expected"

e2e_close_box
e2e_expect_exit 0
echo "paste_silent: passed"
