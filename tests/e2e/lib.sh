# Shared steps of the end-to-end tests: the real ondravik binary started with a fresh HOME in
# a real desktop session, driven and read as a user would. E2E_SESSION picks the session:
#   bare     a private Xvfb server and no window manager
#   openbox  the same with the openbox window manager
#   xfwm4    the same with Xfce's window manager xfwm4
#   sway     native Wayland in a headless sway compositor
#   kwin     native Wayland in a headless KWin (KDE Plasma's compositor)
#   gnome    a headless GNOME Shell (Wayland, with Xwayland for the program)
# Each test_*.sh names the sessions it runs in on a line "# Sessions: ..." of its opening
# comment; the tests are registered only there.
# This file holds what every session shares; session_x11.sh, session_sway.sh,
# session_kwin.sh and session_gnome.sh start the session and hold the functions that drive
# and read it (same names and meaning on each):
#   e2e_start [VAR=value ...]  the session and the program; the main window shown and focused
#   e2e_wait_window TITLE      waits for a shown window with exactly that title; its handle
#   e2e_window_shown TITLE     whether such a window is shown now
#   e2e_title HANDLE           the title the desktop shows for a window
#   e2e_client_size            "WxH" of the main window's client area
#   e2e_shot FILE              PNG of the main window's client area
#   e2e_move X Y, e2e_click X Y [BUTTON], e2e_mousedown BUTTON, e2e_mouseup BUTTON
# (lib.sh adds e2e_press CONTROL [BUTTON], a control pressed by its name, and e2e_answer
# TITLE [KEY], a box answered)
#   e2e_keys KEY...            key names as xdotool spells them (Return, ctrl+v, BackSpace, 5)
#   e2e_type TEXT              literal text
#   e2e_clipboard              the clipboard's text, byte for byte
#   e2e_close_box              the desktop's close request for the main window, returning
#                              once the desktop has passed it on (keys sent next come after)
#   e2e_alerts                 how many alert sounds were requested since the start, once
#                              every alert requested before the call has been counted
#   e2e_focus_title            the title of the window that holds the keyboard focus now
#   e2e_launch [VAR=value ...] the program started again in the running session
# and, where a window manager runs, what it does with windows (not on bare X):
#   e2e_active_window          the handle of the window holding the keyboard focus (empty
#                              when none)
#   e2e_wm_state HANDLE        normal, maximized, fullscreen or minimized, as the desktop
#                              holds it
#   e2e_wm_maximize_routes     every route this desktop offers to maximise or fullscreen a
#                              window, one name a line: titlebar-button,
#                              titlebar-double-click, super-up, wm-key (the desktop's own
#                              maximise key), wm-fullscreen-key, tile-up-key,
#                              request-maximize, request-fullscreen (what a task bar, pager,
#                              window menu or desktop script asks for)
#   e2e_wm_maximize ROUTE      tries that route on the main window and returns once the
#                              desktop has acted on it ("none" printed when the desktop draws
#                              no such button for it)
#   e2e_wm_minimize HANDLE     minimises that window by the route the desktop offers it (its
#                              title-bar button, else the desktop's key or request) and
#                              returns once the desktop has acted on it; prints "none" when
#                              there is no route for it
#   e2e_wm_unminimize HANDLE   brings a minimised window back as a task bar does
#   e2e_drag_title HANDLE DX DY  drags that window by its title bar; prints "held" when the
#                              desktop keeps the window in place (GNOME 48 under a modal box)
#   e2e_click_window HANDLE X Y  a left click at a point of that window's client area
#   e2e_above HANDLE_A HANDLE_B  A is stacked above B and their client areas overlap
# Input always goes through the desktop. Positions are client coordinates of the main
# window unless said otherwise. Source this file, then e2e_start. With E2E_ACTIVATE=click
# the session does not give a new main window the focus itself (where something must, on
# a bare X server, it still does): the user's first click is left to do it.
#
# Input is sent and the functions return at once: nothing sleeps after a key or a click.
# The program handles input in the order it was sent, so a step that depends only on
# earlier input needs no wait; a step that depends on something the program or the desktop
# does in its own time (a window shown or focused, the clipboard's bytes, pixels) waits for
# exactly that state with one of the e2e_wait_* functions below, each bounded, each failing
# loudly with what it waited for. Sleeps live only inside those polling functions.

set -euo pipefail

: "${ONDRAVIK:?ONDRAVIK must name the ondravik binary}"
E2E_SESSION=${E2E_SESSION:-bare}
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_TMP=$(mktemp -d /tmp/ondravik-e2e.XXXXXX)
E2E_APP_PID=""
E2E_SOUND_PIDS=()
E2E_WID=""

e2e_fail() {
    echo "FAIL [$E2E_SESSION]: $*" >&2
    exit 1
}

# Ends the test as skipped, naming what it lacks here. A script never skips a session it
# does not apply to: its "# Sessions:" line keeps it from being registered there.
e2e_skip() {
    echo "SKIP [$E2E_SESSION]: $*"
    exit 77
}

e2e_cleanup() {
    [ -n "$E2E_APP_PID" ] && kill "$E2E_APP_PID" 2>/dev/null || true
    local pid
    for pid in "${E2E_SOUND_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    if declare -F e2e_session_cleanup >/dev/null; then
        e2e_session_cleanup || true
    fi
    wait 2>/dev/null || true
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

e2e_expect_eq() {
    [ "$1" = "$2" ] || e2e_fail "$3: got '$1', expected '$2'"
}

# The bound of every wait, in seconds: generous, for a busy two-core machine. A state that
# never comes costs this once, and the test fails naming it.
E2E_WAIT=${E2E_WAIT:-20}

# Polls a command (every 50 ms) until it succeeds; fails the test naming what it waited
# for when SECONDS pass first. Usage: e2e_wait_until SECONDS "what" command [argument...]
e2e_wait_until() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((${EPOCHREALTIME/./} + seconds * 1000000))
    until "$@"; do
        [ "${EPOCHREALTIME/./}" -lt "$deadline" ] ||
            e2e_fail "timed out after ${seconds} s waiting for $what"
        sleep 0.05
    done
}

# Waits until the clipboard holds exactly the bytes given (a string, or -f FILE for a
# file's bytes, trailing line breaks included).
e2e_wait_clipboard() {
    if [ "$1" = -f ]; then cp "$2" "$E2E_TMP/clipboard.want"; else printf '%s' "$1" >"$E2E_TMP/clipboard.want"; fi
    _e2e_clipboard_is() {
        e2e_clipboard >"$E2E_TMP/clipboard.got" 2>/dev/null
        cmp -s "$E2E_TMP/clipboard.got" "$E2E_TMP/clipboard.want"
    }
    local deadline=$((${EPOCHREALTIME/./} + E2E_WAIT * 1000000))
    until _e2e_clipboard_is; do
        if [ "${EPOCHREALTIME/./}" -ge "$deadline" ]; then
            e2e_fail "timed out after $E2E_WAIT s waiting for the clipboard to hold the" \
                "$(wc -c <"$E2E_TMP/clipboard.want") bytes expected; it holds" \
                "$(wc -c <"$E2E_TMP/clipboard.got") bytes, $(cmp "$E2E_TMP/clipboard.got" \
                    "$E2E_TMP/clipboard.want" 2>&1 | head -n1): expected" \
                "$(od -An -c -v "$E2E_TMP/clipboard.want" | tr -s ' \n' ' ' | tail -c 300)," \
                "got $(od -An -c -v "$E2E_TMP/clipboard.got" | tr -s ' \n' ' ' | tail -c 300)"
        fi
        sleep 0.05
    done
}

# Waits until the clipboard holds the output of the startup block's Generate: the usual
# check after Generate and Copy.
e2e_wait_startup_block() {
    e2e_startup_block >"$E2E_TMP/startup-block"
    e2e_wait_clipboard -f "$E2E_TMP/startup-block"
}

# Waits until one pixel of the window shows RRGGBB (upper case).
e2e_wait_pixel() {
    local x=$1 y=$2 want=$3 what=${4:-"pixel ($1,$2)"} got=""
    local deadline=$((${EPOCHREALTIME/./} + E2E_WAIT * 1000000))
    while :; do
        got=$(e2e_pixel "$x" "$y")
        [ "$got" = "$want" ] && return 0
        [ "${EPOCHREALTIME/./}" -lt "$deadline" ] ||
            e2e_fail "timed out after $E2E_WAIT s waiting for $what to show $want; it shows $got"
        sleep 0.05
    done
}

# Waits until a rectangle of the window (WIDTHxHEIGHT+LEFT+TOP) has the fingerprint given,
# or until it no longer has it. The third argument names what is waited for.
e2e_wait_region() { _e2e_wait_region "$1" "$2" = "${3:-"the region $1"} to show what it showed before"; }
e2e_wait_region_change() { _e2e_wait_region "$1" "$2" != "${3:-"the region $1"} to change"; }
_e2e_wait_region() {
    _e2e_region_is() { [ "$(e2e_region_hash "$1")" "$3" "$2" ]; }
    e2e_wait_until "$E2E_WAIT" "$4" _e2e_region_is "$1" "$2" "$3"
}

# Waits until the window titled exactly as given holds the keyboard focus, so that the
# keys sent next reach it.
e2e_wait_focus_window() {
    _e2e_focus_is() { [ "$(e2e_focus_title 2>/dev/null)" = "$1" ]; }
    local deadline=$((${EPOCHREALTIME/./} + E2E_WAIT * 1000000))
    until _e2e_focus_is "$1"; do
        [ "${EPOCHREALTIME/./}" -lt "$deadline" ] ||
            e2e_fail "timed out after $E2E_WAIT s waiting for \"$1\" to hold the keyboard focus;" \
                "it is with \"$(e2e_focus_title 2>/dev/null)\""
        sleep 0.05
    done
}

# Waits until the program has handled every input sent before: the pointer goes over the
# track, whose caption lights up, and back to the bare window beside the picture, where it
# goes out again. Only for steps where no button is held and the main window takes input.
e2e_barrier() {
    e2e_move $(e2e_point Track)
    e2e_wait_pixel 178 162 EEEEEE "the track's caption lit (input handled)"
    e2e_move 108 170
    e2e_wait_pixel 178 162 "$E2E_NEUTRAL" "the track's caption out again (input handled)"
}

# The colour of one pixel of a screenshot, as RRGGBB in upper case.
e2e_pixel_of() {
    convert "$1" -format "%[hex:u.p{$2,$3}]" info: | cut -c1-6 | tr a-f A-F
}

# The colour of one pixel of the window now.
e2e_pixel() {
    e2e_shot "$E2E_TMP/pixel.png"
    e2e_pixel_of "$E2E_TMP/pixel.png" "$1" "$2"
}

# A fingerprint of a rectangle of the window now: WIDTHxHEIGHT+LEFT+TOP.
e2e_region_hash() {
    e2e_shot "$E2E_TMP/region.png"
    convert "$E2E_TMP/region.png" -crop "$1" +repage -format '%#' info:
}

# Waits for the program to end and checks its exit status.
e2e_expect_exit() {
    local want=${1:-0} status=0
    _e2e_app_ended() { ! kill -0 "$E2E_APP_PID" 2>/dev/null; }
    e2e_wait_until "$E2E_WAIT" "the program to end" _e2e_app_ended
    wait "$E2E_APP_PID" || status=$?
    E2E_APP_PID=""
    [ "$status" -eq "$want" ] ||
        e2e_fail "exit status $status, expected $want; the program wrote: $(tail -c 4000 "$E2E_TMP/app.log")"
}

# Waits until no window titled exactly as given is shown.
e2e_wait_gone() {
    _e2e_not_shown() { ! e2e_window_shown "$1"; }
    e2e_wait_until "$E2E_WAIT" "window \"$1\" to go" _e2e_not_shown "$1"
}

# Starts the program (extra environment assignments may be given) and waits for its main
# window. With E2E_DBUS=session the program gets a D-Bus session bus of its own.
e2e_run_program() {
    if [ "${E2E_DBUS:-}" = session ]; then
        env "$@" dbus-run-session -- "$ONDRAVIK" >"$E2E_TMP/app.log" 2>&1 &
    else
        env "$@" "$ONDRAVIK" >"$E2E_TMP/app.log" 2>&1 &
    fi
    E2E_APP_PID=$!
    # Three bounds: a window manager still starting under load takes the window in late.
    E2E_WID=$(e2e_wait_window Ondravik $((E2E_WAIT * 3))) ||
        e2e_fail "no window appeared (the program $(kill -0 "$E2E_APP_PID" 2>/dev/null &&
            echo runs || echo ended)): $(cat "$E2E_TMP/app.log")" \
            "$(declare -F e2e_session_report >/dev/null && e2e_session_report)"
}

# The window's controls by name, each with the point a user clicks to use it, in client
# coordinates (the layout in src/Unit1.ui): the middle of a button or a field; a point of
# the output area below the generated text; on the picture, the arrow button's face
# (above the arrow) and the track between the two blocks.
declare -A E2E_CONTROLS=(
    [Generate]="366 20" [Copy]="366 48" [Save]="366 76"
    [About]="366 104" [Hint]="366 132" [Exit]="366 160"
    [EditFace]="238 18" [EditArrow]="238 42" [EditHLight]="238 66" [Edit3DLight]="238 90"
    [EditShadow]="238 114" [EditDshadow]="238 138" [EditTrack]="238 162"
    [Output]="200 250"
    [Face1]="30 30" [Track]="50 120"
)

# The point of a control, "X Y".
e2e_point() {
    [ -n "${E2E_CONTROLS[$1]:-}" ] || e2e_fail "no control named '$1'"
    echo "${E2E_CONTROLS[$1]}"
}

# Presses a control by its name with the left button, or the button given (2 middle,
# 3 right).
e2e_press() {
    local x y
    read -r x y <<<"$(e2e_point "$1")"
    e2e_click "$x" "$y" "${2:-1}"
}

# Answers a box or dialog by its title: waits until it is shown and holds the keyboard,
# sends the key (Return unless another is given), and waits until it has gone and the
# main window holds the keyboard again.
e2e_answer() {
    local title=$1 key=${2:-Return}
    e2e_wait_window "$title" >/dev/null
    e2e_wait_focus_window "$title"
    e2e_keys "$key"
    e2e_wait_gone "$title"
    e2e_wait_focus_window Ondravik
}

# Once the main window holds the keyboard focus and shows its picture, it takes input.
# The colour of an unlit caption (the pointer is not over the picture yet) is kept for
# e2e_barrier.
e2e_wait_ready() {
    e2e_wait_focus_window Ondravik
    e2e_wait_drawn
}

# The same without the focus, for a window the user's first click is to activate.
e2e_wait_drawn() {
    e2e_wait_pixel 30 30 C0C0C0 "the picture's face drawn"
    E2E_NEUTRAL=$(e2e_pixel 178 162)
}

# The environment every program a test starts gets: a fresh HOME and XDG folders, and no
# D-Bus session bus unless the test gives it one (a bus autolaunched into HOME would be
# shared by everything started later and leave files behind).
e2e_fresh_home() {
    servers_fresh_home "$E2E_TMP"
    export DBUS_SESSION_BUS_ADDRESS=disabled:
    # Qt's own texts (its dialogs' captions and buttons) follow the locale; tests that
    # want another language say so when they start the program.
    export LANG=C.UTF-8
    unset LANGUAGE LC_ALL LC_MESSAGES
}

# Starts a D-Bus session bus of its own for a desktop component: sets the variable named by
# the first argument to the bus daemon's PID (for the session's clean-up) and the one named
# by the second to the bus's address.
e2e_private_bus() {
    local -n bus_pid_out=$1 bus_address_out=$2
    local file
    file=$(mktemp "$E2E_TMP/bus.XXXXXX")
    dbus-daemon --session --nofork --nopidfile --print-address=1 >"$file" 2>&1 &
    bus_pid_out=$!
    for _ in $(seq 250); do
        grep -q '^unix:' "$file" && break
        sleep 0.02
    done
    bus_address_out=$(grep -m1 '^unix:' "$file") || e2e_fail "no D-Bus session bus: $(cat "$file")"
}

# The CSS block Generate writes with the start-up codes: 13 lines, each ended by CR LF.
e2e_startup_block() {
    printf '%s\r\n' \
        '<STYLE type="text/css">' \
        '<!--' \
        'BODY {' \
        'scrollbar-face-color:#C0C0C0;' \
        'scrollbar-highlight-color:#FFFFFF;' \
        'scrollbar-3dlight-color:#C0C0C0;' \
        'scrollbar-darkshadow-color:#000000;' \
        'scrollbar-shadow-color:#808080;' \
        'scrollbar-arrow-color:#000000;' \
        'scrollbar-track-color:#E0E0E0;' \
        '}' \
        '-->' \
        '</STYLE>'
}

source "$E2E_DIR/../support/servers.sh"

# The frame the window manager drew around an X11 window (in the X11 sessions and the
# program's windows under GNOME, through Xwayland): "LEFT TOP WIDTH HEIGHT TITLE_HEIGHT"
# on the root.
e2e_frame_rect() {
    local X Y WIDTH HEIGHT FRAME_LEFT FRAME_RIGHT FRAME_TOP FRAME_BOTTOM
    eval "$("$E2E_X11" geometry "$1" | grep -E '^(X|Y|WIDTH|HEIGHT|FRAME_[A-Z]+)=')"
    echo "$((X - FRAME_LEFT)) $((Y - FRAME_TOP)) $((WIDTH + FRAME_LEFT + FRAME_RIGHT))" \
        "$((HEIGHT + FRAME_TOP + FRAME_BOTTOM)) $FRAME_TOP"
}

# Two rectangles, each "X Y WIDTH HEIGHT", overlap.
e2e_rects_overlap() {
    local ax ay aw ah bx by bw bh
    read -r ax ay aw ah <<<"$1"
    read -r bx by bw bh <<<"$2"
    [ "$ax" -lt $((bx + bw)) ] && [ "$bx" -lt $((ax + aw)) ] &&
        [ "$ay" -lt $((by + bh)) ] && [ "$by" -lt $((ay + ah)) ]
}

# A is stacked above B (e2e_stacking, a session's, lists the windows bottom first; X ids
# are matched whatever the case of their hex digits) and their client areas overlap.
e2e_above() {
    local order a b
    order=$(e2e_stacking)
    a=$(grep -n -x -i -- "$1" <<<"$order" | cut -d: -f1)
    b=$(grep -n -x -i -- "$2" <<<"$order" | cut -d: -f1)
    [ -n "$a" ] && [ -n "$b" ] && [ "$a" -gt "$b" ] || return 1
    e2e_rects_overlap "$(e2e_window_rect "$1")" "$(e2e_window_rect "$2")"
}

# The session's sound server (Wayland sessions): a private PulseAudio whose only sink is a
# null sink "e2e". Each playback stream it gets (each alert the program or the desktop
# sounds) is counted into pulse-events, and what the sink plays is recorded into
# sound.raw; both clients are connected when this returns. lib.sh's clean-up ends them.
e2e_sound_start() {
    servers_start_pulse "$E2E_TMP/pulse" e2e || e2e_fail "no sound server"
    E2E_SOUND_PIDS+=("$SERVERS_PULSE_PID")
    pactl subscribe >"$E2E_TMP/pulse-events" &
    E2E_SOUND_PIDS+=($!)
    parec -d e2e.monitor --raw --format=s16le --rate=8000 --channels=1 --latency-msec=20 \
        >"$E2E_TMP/sound.raw" 2>"$E2E_TMP/parec.log" &
    E2E_SOUND_PIDS+=($!)
    _e2e_recording() { [ "$(pactl list short clients | wc -l)" -ge 3 ]; }
    e2e_wait_until "$E2E_WAIT" "the sound counter and recorder to connect" _e2e_recording
}

# The loudest sample the session's sound server has played since the start, 0 (silence) to
# 1. The recorder gets the sound in blocks, a moment after it played: silence is reported
# once E2E_WAIT seconds have passed without a sound.
e2e_sound_peak() {
    local peak=0 deadline=$((${EPOCHREALTIME/./} + E2E_WAIT * 1000000))
    while :; do
        peak=$(sox -t raw -r 8000 -e signed -b 16 -c 1 "$E2E_TMP/sound.raw" -n stats 2>&1 |
            awk '/^Max level/ { print $3 }')
        awk -v p="$peak" 'BEGIN { exit !(p > 0) }' && break
        [ "${EPOCHREALTIME/./}" -lt "$deadline" ] || break
        sleep 0.2
    done
    echo "$peak"
}

case "$E2E_SESSION" in
bare | openbox | xfwm4) source "$E2E_DIR/session_x11.sh" ;;
sway) source "$E2E_DIR/session_sway.sh" ;;
kwin) source "$E2E_DIR/session_kwin.sh" ;;
gnome) source "$E2E_DIR/session_gnome.sh" ;;
*) e2e_fail "unknown session '$E2E_SESSION'" ;;
esac
