# Saving under a file-size limit with the real binary, started by prlimit --fsize=100 as a
# shell's `ulimit -f` would start it (SIGXFSZ at its default): Save over a plain file (the
# replace path) and then over a file with a second hard link (the in-place path). Each
# save shows the program's error box and the program lives on; both files keep their old
# bytes under every name, nothing is left beside them, and Exit ends the program with 0.
# X11 only: under Wayland every window's pixels go through shared-memory files, which the
# limit covers like any file, so no window (the file dialog, the box) opens under it. The
# writer's handling of the limit is the same there; tst_save runs it in the window's code.
# Sessions: bare openbox
source "$(dirname "$0")/lib.sh"

out="$E2E_TMP/out"
mkdir -p "$out"
old=$(printf 'old rule\r\n%.0s' $(seq 30)) # 300 bytes, more than the limit allows
printf '%s' "$old" >"$out/plain.css"
printf '%s' "$old" >"$out/linked.css"
ln "$out/linked.css" "$out/second.css"
files() { (cd "$out" && sha256sum -- * && stat -c '%n %i %h' -- *); }
before=$(files)

# The limit covers every file the program writes, its log too: what it prints goes
# through a pipe (as to a terminal, which no limit covers), so that a sanitizer's report
# at exit reaches the log whole instead of ending the program with SIGXFSZ.
limited="$E2E_TMP/limited"
printf '#!/bin/bash\nexec > >(exec cat) 2>&1\nexec prlimit --fsize=100 -- "%s" "$@"\n' \
    "$ONDRAVIK" >"$limited"
chmod +x "$limited"
ONDRAVIK=$limited
e2e_start

# Windows titled like the program: the main window, and the error box while it is up. A
# program that the limit ended fails the wait at once.
_program_windows() {
    kill -0 "$E2E_APP_PID" 2>/dev/null ||
        e2e_fail "the program ended under the limit: $(cat "$E2E_TMP/app.log")"
    [ "$({ "$E2E_X11" find Ondravik || true; } | wc -l)" = "$1" ]
}

e2e_press Generate
for name in plain.css linked.css; do
    e2e_press Save
    e2e_wait_window 'Save As' >/dev/null
    e2e_wait_focus_window 'Save As'
    e2e_type "$out/$name"
    e2e_keys Return
    e2e_wait_gone 'Save As'
    e2e_wait_until "$E2E_WAIT" "the error box after saving $name under the limit" \
        _program_windows 2
    e2e_expect_eq "$(files)" "$before" \
        "the files after saving $name (bytes, inodes, links; no other name)"
    e2e_keys Return # closes the box, which holds the keyboard
    e2e_wait_until "$E2E_WAIT" "the error box gone after Return" _program_windows 1
done

e2e_press Exit
e2e_expect_exit 0
echo "save_limit: passed"
