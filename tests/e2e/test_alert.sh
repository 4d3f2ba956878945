# The alert of a refused key, as the desktop sounds it: typing G at the end of 12345 in a
# field undoes the G and sounds the alert twice, while accepted digits sound nothing. Under
# X the display's bell rings (the X server counts its Bell requests); under Wayland, which
# has no bell, the sound theme's bell is played through the sound server, and the test's
# own PulseAudio server counts the streams and records them from its null sink.
# Sessions: bare openbox sway gnome
source "$(dirname "$0")/lib.sh"
e2e_start

e2e_press EditFace
e2e_keys End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace 1 2 3 4 5 6
e2e_wait_pixel 30 30 123456 "the face after six digits"
e2e_expect_eq "$(e2e_alerts)" 0 "alerts after accepted digits"

e2e_keys BackSpace g
e2e_keys 7
e2e_wait_pixel 30 30 123457 "the face after the refused G and a digit"
e2e_expect_eq "$(e2e_alerts)" 2 "alerts after the refused G"

# Where the session has a sound server, which records what is played, the alert was
# heard, not only requested.
if [ "${#E2E_SOUND_PIDS[@]}" -gt 0 ]; then
    peak=$(e2e_sound_peak)
    awk -v p="$peak" 'BEGIN { exit !(p > 0.01) }' || e2e_fail "the alert was silent (peak $peak)"
fi

e2e_press Exit
e2e_expect_exit 0
echo "alert: passed"
