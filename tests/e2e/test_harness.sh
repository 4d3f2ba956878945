# The waits of these tests, seen failing: each is given a state that never comes and must
# fail within its bound, naming what it waited for, rather than return or hang. (Each wait
# is also seen passing, in the other tests.)
# Sessions: bare sway
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/context_menu.sh"
e2e_start

# Runs one wait in a subshell with a bound of 1 s; it must fail after at least that bound
# and well before ten times it, printing "timed out" and the words given.
expect_timeout() {
    local words=$1 start status=0 elapsed
    shift
    start=${EPOCHREALTIME/./}
    (E2E_WAIT=1 && "$@") >"$E2E_TMP/wait.out" 2>&1 || status=$?
    elapsed=$(((${EPOCHREALTIME/./} - start) / 1000))
    [ "$status" -ne 0 ] || e2e_fail "$* returned success on a state that never comes"
    grep -q "timed out.*$words" "$E2E_TMP/wait.out" ||
        e2e_fail "$* failed without naming what it waited for: $(cat "$E2E_TMP/wait.out")"
    [ "$elapsed" -ge 1000 ] || e2e_fail "$* gave up after $elapsed ms, before its bound"
    [ "$elapsed" -lt 10000 ] || e2e_fail "$* took $elapsed ms to give up"
    echo "ok: $* failed after $elapsed ms: $(tail -n1 "$E2E_TMP/wait.out")"
}

never() { false; }
face=$(e2e_region_hash 20x20+30+30)

expect_timeout "a state that never comes" e2e_wait_until 1 "a state that never comes" never
expect_timeout "the clipboard to hold" e2e_wait_clipboard "never copied"
expect_timeout "the clipboard to change" e2e_wait_clipboard_change /dev/null
expect_timeout "the face to show 123456" e2e_wait_pixel 30 30 123456 "the face"
expect_timeout "the face region" e2e_wait_region 20x20+30+30 "not-$face" "the face region"
expect_timeout "the face region to change" e2e_wait_region_change 20x20+30+30 "$face" "the face region"
expect_timeout '"关于" to hold the keyboard focus' e2e_wait_focus_window 关于
expect_timeout 'window "关于" to appear' e2e_wait_window 关于 1
expect_timeout 'window "Ondravik" to go' e2e_wait_gone Ondravik
expect_timeout "the program to end" e2e_expect_exit 0
[ "$E2E_SESSION" = sway ] ||
    expect_timeout "3 shown windows of the program" e2e_wait_program_windows 3
expect_timeout "caption out again" eval 'E2E_NEUTRAL=123456 e2e_barrier'
if [ -n "${E2E_BELL_PID:-}" ]; then
    # The bell counter stopped: the marker bell is never counted.
    kill -STOP "$E2E_BELL_PID"
    expect_timeout "the marker bell to be counted" e2e_alerts
    kill -CONT "$E2E_BELL_PID"
else
    # The sound server's events are not read: the mark is never seen.
    kill -STOP "${E2E_SOUND_PIDS[1]}"
    expect_timeout "the sound server's events to reach the mark" e2e_alerts
    kill -CONT "${E2E_SOUND_PIDS[1]}"
fi

e2e_close_box
e2e_expect_exit 0
echo "harness: passed"
