# The X11 sessions of the end-to-end tests (sourced by lib.sh): a private Xvfb server, with
# the openbox window manager when E2E_SESSION=openbox. Windows are found by _NET_WM_NAME,
# the title desktops show; xdotool drives the keyboard and pointer through XTEST, xclip
# reads the clipboard and ImageMagick's import takes pictures. The e2e-x11 tool of
# E2E_TOOLS reads what xdotool and xprop cannot give exactly (see tools/e2e-x11.c).

: "${E2E_TOOLS:?E2E_TOOLS must name the folder of the end-to-end tools}"
E2E_X11=$E2E_TOOLS/e2e-x11
E2E_XVFB_PID=""
E2E_WM_PID=""
E2E_BELL_PID=""

e2e_session_cleanup() {
    local pid
    for pid in "$E2E_BELL_PID" "$E2E_WM_PID" "$E2E_XVFB_PID"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
}

# Starts Xvfb on a free display (the argument is its screen, WxHxDEPTH), the window manager
# of the session, and the counter of the bells rung on the display.
e2e_start_x() {
    local screen=${1:-1280x1024x24}
    local dfile="$E2E_TMP/display" tool
    for tool in Xvfb xdotool xclip import; do
        command -v "$tool" >/dev/null || e2e_skip "$tool is not installed"
    done
    [ "$E2E_SESSION" != openbox ] || command -v openbox >/dev/null || e2e_skip "openbox is not installed"
    e2e_fresh_home
    Xvfb -displayfd 1 -screen 0 "$screen" -nolisten tcp >"$dfile" 2>"$E2E_TMP/xvfb.log" &
    E2E_XVFB_PID=$!
    for _ in $(seq 200); do
        [ -s "$dfile" ] && break
        sleep 0.02
    done
    [ -s "$dfile" ] || e2e_fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
    export DISPLAY=":$(head -n1 "$dfile")"

    "$E2E_X11" bells "$E2E_TMP/bells" &
    E2E_BELL_PID=$!
    if [ "$E2E_SESSION" = openbox ]; then
        # openbox keeps a log under its HOME's cache: give it a home of its own, so that
        # the program's HOME holds only what the program wrote.
        mkdir -p "$E2E_TMP/wm-home"
        HOME="$E2E_TMP/wm-home" XDG_CACHE_HOME="$E2E_TMP/wm-home/.cache" \
            XDG_CONFIG_HOME="$E2E_TMP/wm-home/.config" openbox >"$E2E_TMP/openbox.log" 2>&1 &
        E2E_WM_PID=$!
        for _ in $(seq 250); do
            "$E2E_X11" wm && break
            sleep 0.02
        done
        "$E2E_X11" wm || e2e_fail "openbox did not start: $(cat "$E2E_TMP/openbox.log")"
    fi
    _e2e_bells_counted() { [ -s "$E2E_TMP/bells" ]; }
    e2e_wait_until "$E2E_WAIT" "the bell counter to start" _e2e_bells_counted
}

# Starts the program (see e2e_run_program), gives its window the keyboard focus as a user's
# click would (openbox activates it; a bare server has nobody to do so) and waits until it
# holds the focus and shows its picture.
e2e_launch() {
    e2e_run_program "$@"
    local how=windowfocus
    [ "$E2E_SESSION" = openbox ] && how=windowactivate
    timeout "$E2E_WAIT" xdotool "$how" --sync "$E2E_WID" ||
        e2e_fail "xdotool $how could not give the main window the focus within $E2E_WAIT s"
    e2e_wait_ready
}

e2e_start() {
    e2e_start_x "${E2E_SCREEN:-1280x1024x24}"
    e2e_launch "$@"
}

# Waits (E2E_WAIT seconds, or the second argument's) for a shown window whose _NET_WM_NAME
# is exactly the title given; prints its id.
e2e_wait_window() {
    local ids seconds=${2:-$E2E_WAIT}
    local deadline=$((${EPOCHREALTIME/./} + seconds * 1000000))
    until ids=$("$E2E_X11" find "$1"); do
        [ "${EPOCHREALTIME/./}" -lt "$deadline" ] ||
            e2e_fail "timed out after $seconds s waiting for window \"$1\" to appear"
        sleep 0.05
    done
    head -n1 <<<"$ids"
}

e2e_window_shown() { "$E2E_X11" find "$1" >/dev/null; }

e2e_title() { "$E2E_X11" title "$1"; }

# Where a window's client area lies on the screen: "X Y WIDTH HEIGHT".
e2e_window_rect() {
    local X Y WIDTH HEIGHT
    eval "$("$E2E_X11" geometry "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    echo "$X $Y $WIDTH $HEIGHT"
}

# Client size of the program's window, "WIDTHxHEIGHT".
e2e_client_size() {
    local _x _y w h
    read -r _x _y w h <<<"$(e2e_window_rect "$E2E_WID")"
    echo "${w}x$h"
}

# Screenshot of the window's client area into the given PNG file.
# -silent: import rings the display's bell when it has taken the picture, which would count
# as the program's alert.
e2e_shot() { import -silent -window "$E2E_WID" "$1"; }

e2e_move() { xdotool mousemove --window "$E2E_WID" "$1" "$2"; }

# Clicks at a client position; the optional third argument is the button (1 left, 3 right).
e2e_click() { xdotool mousemove --window "$E2E_WID" "$1" "$2" click "${3:-1}"; }

e2e_mousedown() { xdotool mousedown "$1"; }
e2e_mouseup() { xdotool mouseup "$1"; }

# Types keys (xdotool key names) into the focused control.
e2e_keys() { xdotool key --delay 30 "$@"; }

e2e_type() { xdotool type --delay 30 -- "$1"; }

e2e_focus_title() { "$E2E_X11" focus; }

# Bounded: a clipboard owner that stopped answering would hold xclip for ever.
e2e_clipboard() { timeout 3 xclip -selection clipboard -o; }

# The close box of the main window: openbox is asked to close it as its title bar's button
# would; without a window manager the window gets WM_DELETE_WINDOW itself.
e2e_close_box() { "$E2E_X11" close "$E2E_WID" || e2e_fail "cannot ask for the window's close"; }

# Bells rung on the display since the session started (the X server's bell requests). A
# marker bell rung now is counted after every bell the server had before it, so once the
# counter has seen it the count is whole.
e2e_alerts() {
    local marks
    read -r _ marks <"$E2E_TMP/bells"
    "$E2E_X11" mark || e2e_fail "cannot ring the marker bell"
    _e2e_marker_counted() { local m; read -r _ m <"$E2E_TMP/bells"; [ "$m" -gt "$1" ]; }
    e2e_wait_until "$E2E_WAIT" "the marker bell to be counted" _e2e_marker_counted "$marks"
    read -r marks _ <"$E2E_TMP/bells"
    echo "$marks"
}
