# Shared steps of the end-to-end tests: the real ondravik binary started with a fresh HOME in
# a real desktop session, driven and read as a user would. E2E_SESSION picks the session:
#   bare     a private Xvfb server and no window manager
#   openbox  the same with the openbox window manager
#   xfwm4    the same with Xfce's window manager xfwm4
#   sway     native Wayland in a headless sway compositor
#   kwin     native Wayland in a headless KWin (KDE Plasma's compositor)
#   gnome    a headless GNOME Shell (Wayland, with Xwayland for the program)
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
#   e2e_keys KEY...            key names as xdotool spells them (Return, ctrl+v, BackSpace, 5)
#   e2e_type TEXT              literal text
#   e2e_clipboard              the clipboard's text, byte for byte
#   e2e_close_box              the desktop's close request for the main window
#   e2e_alerts                 how many alert sounds were requested since the start
# and, where a window manager runs, what it does with windows (not on bare X):
#   e2e_active_window          the handle of the window holding the keyboard focus (empty
#                              when none)
#   e2e_wm_state HANDLE        normal, maximized, fullscreen or minimized, as the desktop
#                              holds it
#   e2e_wm_maximize_routes     every route this desktop offers to maximise or fullscreen a
#                              window, one name a line: titlebar-button,
#                              titlebar-double-click, super-up, wm-key (the desktop's own
#                              maximise key), request-maximize, request-fullscreen (what a
#                              task bar, pager or window menu asks for)
#   e2e_wm_maximize ROUTE      tries that route on the main window ("none" printed when the
#                              desktop draws no such button for it)
#   e2e_wm_minimize HANDLE     minimises that window by the route the desktop offers it (its
#                              title-bar button, else the desktop's key or request); prints
#                              "none" when there is no route for it
#   e2e_drag_title HANDLE DX DY  drags that window by its title bar
#   e2e_click_window HANDLE X Y  a left click at a point of that window's client area
#   e2e_above HANDLE_A HANDLE_B  A is stacked above B and their client areas overlap
# Input always goes through the desktop. Positions are client coordinates of the main
# window unless said otherwise. Source this file, then e2e_start.

set -euo pipefail

: "${ONDRAVIK:?ONDRAVIK must name the ondravik binary}"
E2E_SESSION=${E2E_SESSION:-bare}
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_TMP=$(mktemp -d /tmp/ondravik-e2e.XXXXXX)
E2E_APP_PID=""
E2E_WID=""

e2e_fail() {
    echo "FAIL [$E2E_SESSION]: $*" >&2
    exit 1
}

# Ends the test as skipped: what it checks does not exist in this session.
e2e_skip() {
    echo "SKIP [$E2E_SESSION]: $*"
    exit 77
}

e2e_cleanup() {
    [ -n "$E2E_APP_PID" ] && kill "$E2E_APP_PID" 2>/dev/null || true
    if declare -F e2e_session_cleanup >/dev/null; then
        e2e_session_cleanup || true
    fi
    wait 2>/dev/null || true
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

# Lets the program handle what was sent and repaint.
e2e_settle() { sleep "${1:-0.3}"; }

e2e_expect_eq() {
    [ "$1" = "$2" ] || e2e_fail "$3: got '$1', expected '$2'"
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
    for _ in $(seq 100); do
        kill -0 "$E2E_APP_PID" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$E2E_APP_PID" 2>/dev/null && e2e_fail "the program did not end"
    wait "$E2E_APP_PID" || status=$?
    E2E_APP_PID=""
    [ "$status" -eq "$want" ] || e2e_fail "exit status $status, expected $want"
}

# Waits (10 s) until no window titled exactly as given is shown.
e2e_wait_gone() {
    for _ in $(seq 200); do
        e2e_window_shown "$1" || return 0
        sleep 0.05
    done
    e2e_fail "window \"$1\" is still shown"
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
    E2E_WID=$(e2e_wait_window Ondravik 20) ||
        e2e_fail "no window appeared: $(cat "$E2E_TMP/app.log")"
}

# The environment every program a test starts gets: a fresh HOME and XDG folders, and no
# D-Bus session bus unless the test gives it one (a bus autolaunched into HOME would be
# shared by everything started later and leave files behind).
e2e_fresh_home() {
    export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/home/.config"
    export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
    export DBUS_SESSION_BUS_ADDRESS=disabled:
    # Qt's own texts (its dialogs' captions and buttons) follow the locale; tests that
    # want another language say so when they start the program.
    export LANG=C.UTF-8
    unset LANGUAGE LC_ALL LC_MESSAGES
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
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

case "$E2E_SESSION" in
bare | openbox | xfwm4) source "$E2E_DIR/session_x11.sh" ;;
kwin) source "$E2E_DIR/session_kwin.sh" ;;
gnome) source "$E2E_DIR/session_gnome.sh" ;;
sway)
    [ -f "$E2E_DIR/session_sway.sh" ] || e2e_skip "no Wayland session support yet"
    source "$E2E_DIR/session_sway.sh"
    ;;
*) e2e_fail "unknown session '$E2E_SESSION'" ;;
esac
