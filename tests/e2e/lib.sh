# Shared steps of the end-to-end tests: a private Xvfb server, the real ondravik binary
# started in it with a fresh HOME, and xdotool/ImageMagick/xclip to drive and read it.
# Source it, then call e2e_start. Positions are in the window's client coordinates.

set -euo pipefail

: "${ONDRAVIK:?ONDRAVIK must name the ondravik binary}"
E2E_TMP=$(mktemp -d /tmp/ondravik-e2e.XXXXXX)
E2E_XVFB_PID=""
E2E_APP_PID=""
E2E_WID=""

e2e_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

e2e_cleanup() {
    [ -n "$E2E_APP_PID" ] && kill "$E2E_APP_PID" 2>/dev/null || true
    [ -n "$E2E_XVFB_PID" ] && kill "$E2E_XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

# Starts Xvfb on a free display; extra arguments go to Xvfb's -screen option.
e2e_start_x() {
    local screen=${1:-1280x1024x24}
    local dfile="$E2E_TMP/display"
    Xvfb -displayfd 1 -screen 0 "$screen" -nolisten tcp >"$dfile" 2>"$E2E_TMP/xvfb.log" &
    E2E_XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$dfile" ] && break
        sleep 0.05
    done
    [ -s "$dfile" ] || e2e_fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
    export DISPLAY=":$(head -n1 "$dfile")"
}

# Starts the program (extra environment assignments may be given) and waits for its window.
e2e_launch() {
    export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/home/.config"
    export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    env "$@" "$ONDRAVIK" >"$E2E_TMP/app.log" 2>&1 &
    E2E_APP_PID=$!
    E2E_WID=$(timeout 20 xdotool search --sync --onlyvisible --name '^Ondravik$' | head -n1) ||
        e2e_fail "no window appeared: $(cat "$E2E_TMP/app.log")"
    xdotool windowfocus --sync "$E2E_WID" 2>/dev/null || true
    e2e_settle
}

e2e_start() {
    e2e_start_x "${E2E_SCREEN:-1280x1024x24}"
    e2e_launch "$@"
}

# Lets the program handle what was sent and repaint.
e2e_settle() { sleep "${1:-0.3}"; }

# Client size of the program's window, "WIDTHxHEIGHT".
e2e_client_size() {
    xwininfo -id "$E2E_WID" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'
}

# Screenshot of the window's client area into the given PNG file.
e2e_shot() { import -window "$E2E_WID" "$1"; }

# The colour of one pixel of a screenshot, as RRGGBB in upper case.
e2e_pixel_of() {
    convert "$1" -format "%[hex:u.p{$2,$3}]" info: | cut -c1-6 | tr a-f A-F
}

# The colour of one pixel of the window now.
e2e_pixel() {
    e2e_shot "$E2E_TMP/pixel.png"
    e2e_pixel_of "$E2E_TMP/pixel.png" "$1" "$2"
}

e2e_move() { xdotool mousemove --window "$E2E_WID" "$1" "$2"; }

# Clicks at a client position; the optional third argument is the button (1 left, 3 right).
e2e_click() {
    xdotool mousemove --window "$E2E_WID" "$1" "$2" click "${3:-1}"
    e2e_settle
}

# Types keys (xdotool key names) into the focused control.
e2e_keys() {
    xdotool key --delay 30 "$@"
    e2e_settle
}

e2e_clipboard() { xclip -selection clipboard -o; }

# The window of a modal box or dialog titled exactly as given, waiting for it.
e2e_wait_window() {
    timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1 ||
        e2e_fail "window \"$1\" did not appear"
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

e2e_expect_eq() {
    [ "$1" = "$2" ] || e2e_fail "$3: got '$1', expected '$2'"
}

# Closes the program's window as a click on its close box does: the window manager sends
# the window a WM_DELETE_WINDOW message. Xvfb runs no window manager and this xdotool
# has no command that sends the message (its windowclose destroys the window behind the
# program's back), so a few lines of Xlib, built on first use, send it.
e2e_close_box() {
    local tool="$E2E_TMP/wm-delete-window"
    if [ ! -x "$tool" ]; then
        "${CC:-cc}" -x c -o "$tool" - -lX11 <<'SOURCE' || e2e_fail "cannot build the close-box helper"
#include <X11/Xlib.h>
#include <stdlib.h>
int main(int argc, char** argv) {
    Display* display = XOpenDisplay(NULL);
    if (!display || argc != 2)
        return 1;
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = strtoul(argv[1], NULL, 0);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XCloseDisplay(display);
    return 0;
}
SOURCE
    fi
    "$tool" "$E2E_WID" || e2e_fail "cannot send WM_DELETE_WINDOW"
}

# A fingerprint of a rectangle of the window now: WIDTHxHEIGHT+LEFT+TOP.
e2e_region_hash() {
    e2e_shot "$E2E_TMP/region.png"
    convert "$E2E_TMP/region.png" -crop "$1" +repage -format '%#' info:
}

# Whether a window titled exactly as given is shown now (no waiting).
e2e_window_shown() {
    [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]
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
