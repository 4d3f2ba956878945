# The X11 sessions of the end-to-end tests (sourced by lib.sh): a private Xvfb server, with
# the openbox window manager when E2E_SESSION=openbox and xfwm4 (Xfce's window manager, on
# a D-Bus session bus of its own for its settings) when E2E_SESSION=xfwm4. Windows are
# found by _NET_WM_NAME,
# the title desktops show; xdotool drives the keyboard and pointer through XTEST, xclip
# reads the clipboard and ImageMagick's import takes pictures. The e2e-x11 tool of
# E2E_TOOLS reads what xdotool and xprop cannot give exactly (see tools/e2e-x11.c).

: "${E2E_TOOLS:?E2E_TOOLS must name the folder of the end-to-end tools}"
E2E_X11=$E2E_TOOLS/e2e-x11
E2E_BELL_PID=""
E2E_WM_BUS_PID=""

e2e_session_cleanup() {
    local pid
    for pid in "$E2E_BELL_PID" "$E2E_WM_BUS_PID"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    servers_stop
}

# Starts Xvfb on a free display (the argument is its screen, WxHxDEPTH), the window manager
# of the session, and the counter of the bells rung on the display.
e2e_start_x() {
    local screen=${1:-1280x1024x24}
    local tool
    for tool in Xvfb xdotool xclip import; do
        command -v "$tool" >/dev/null || e2e_skip "$tool is not installed"
    done
    [ "$E2E_SESSION" = bare ] || command -v "$E2E_SESSION" >/dev/null ||
        e2e_skip "$E2E_SESSION is not installed"
    e2e_fresh_home
    servers_start_xvfb "$screen" "$E2E_TMP/xvfb.log" || e2e_fail "no X server"

    "$E2E_X11" bells "$E2E_TMP/bells" &
    E2E_BELL_PID=$!
    # The window manager's logs and settings go to a home of its own, so that the
    # program's HOME holds only what the program wrote.
    case "$E2E_SESSION" in
    bare) ;;
    openbox) servers_start_wm "$E2E_TMP/wm-home" openbox || e2e_fail "no window manager" ;;
    xfwm4)
        # xfwm4 reads its settings through xfconf on the session bus; a bus of its own
        # gives it the defaults and keeps it from autolaunching one.
        e2e_private_bus E2E_WM_BUS_PID wm_bus
        servers_start_wm "$E2E_TMP/wm-home" env DBUS_SESSION_BUS_ADDRESS="$wm_bus" \
            xfwm4 --compositor=off || e2e_fail "no window manager"
        ;;
    *) e2e_fail "no X11 window manager for session $E2E_SESSION" ;;
    esac
    _e2e_bells_counted() { [ -s "$E2E_TMP/bells" ]; }
    kill -0 "$E2E_BELL_PID" 2>/dev/null || e2e_fail "the bell counter could not start on $DISPLAY"
    e2e_wait_until "$E2E_WAIT" "the bell counter to start" _e2e_bells_counted
}

# Starts the program (see e2e_run_program), gives its window the keyboard focus as a user's
# click would (openbox activates it; a bare server has nobody to do so) and waits until it
# holds the focus and shows its picture.
e2e_launch() {
    e2e_run_program "$@"
    # With E2E_ACTIVATE=click the user's first click activates the window, where the
    # window manager has not already; a bare server has nobody to do either, so the window
    # gets the focus there all the same.
    local how=windowactivate
    [ "$E2E_SESSION" = bare ] && how=windowfocus
    if [ "$E2E_SESSION" = bare ] || [ "${E2E_ACTIVATE:-}" != click ]; then
        timeout "$E2E_WAIT" xdotool "$how" --sync "$E2E_WID" ||
            e2e_fail "xdotool $how could not give the main window the focus within $E2E_WAIT s"
        e2e_wait_ready
    else
        e2e_wait_drawn
    fi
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

# What the display shows, for a failure's report: the window manager's state and the
# top-level windows with their names and map states.
e2e_session_report() {
    echo "window manager: $([ -z "$SERVERS_WM_PID" ] && echo none ||
        { kill -0 "$SERVERS_WM_PID" 2>/dev/null && echo runs || echo ended; }); windows:"
    timeout 5 xwininfo -root -tree 2>&1 | grep -E '^ +0x' | grep -v '(has no name)' | head -n 12
}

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

# The window-manager primitives (see lib.sh). Handles are client window ids.

e2e_active_window() { "$E2E_X11" focused; }

e2e_wm_state() {
    local state
    state=$("$E2E_X11" state "$1" | head -n1)
    case "$state" in
    *_NET_WM_STATE_HIDDEN*) echo minimized ;;
    *_NET_WM_STATE_FULLSCREEN*) echo fullscreen ;;
    *_NET_WM_STATE_MAXIMIZED_*) echo maximized ;;
    *) echo normal ;;
    esac
}

# Where the window manager draws a title-bar button of a window ("maximize" or "minimize"),
# as "X Y" on the root; fails when it draws none for that window. The buttons on the right
# of the title are read from the frame; which is which follows the window manager's
# default layout, right to left, each button shown under a condition: openbox
# (Clearlooks, "NLIMC") close, maximise and iconify on every window with a title bar
# here; xfwm4 (Default, "O|SHMC") close, maximise, hide and shade where the window's allowed
# actions hold them. A count that does not fit returns 2 rather than guess.
e2e_x11_button() {
    local want=$1 handle=$2 actions left top width _h title layout=() shown=() entry name
    local needs x y
    actions=" $("$E2E_X11" state "$handle" | sed -n 's/^_NET_WM_ALLOWED_ACTIONS=//p' | tr -d '"') "
    read -r left top width _h title <<<"$(e2e_frame_rect "$handle")"
    [ "$title" -gt 0 ] || return 1
    case "$E2E_SESSION" in
    openbox) layout=(close: maximize: minimize:) ;;
    xfwm4)
        layout=(close:_NET_WM_ACTION_CLOSE maximize:_NET_WM_ACTION_MAXIMIZE_HORZ
            minimize:_NET_WM_ACTION_MINIMIZE shade:_NET_WM_ACTION_SHADE)
        ;;
    *) return 1 ;;
    esac
    for entry in "${layout[@]}"; do
        needs=${entry#*:}
        [ -z "$needs" ] || [[ $actions == *" $needs "* ]] && shown+=("${entry%%:*}")
    done
    # The frame's corner pieces sit at its very edges; the buttons right of the middle.
    local buttons=()
    while read -r x y; do
        [ "$x" -gt $((left + width / 2)) ] && [ "$x" -lt $((left + width - 6)) ] &&
            buttons=("$x $y" "${buttons[@]}")
    done < <("$E2E_X11" buttons "$handle")
    if [ "${#buttons[@]}" -ne "${#shown[@]}" ]; then
        echo "$E2E_SESSION shows ${#buttons[@]} buttons right of the title of $handle," \
            "expected: ${shown[*]}" >&2
        return 2
    fi
    for i in "${!shown[@]}"; do
        if [ "${shown[$i]}" = "$want" ]; then
            echo "${buttons[$i]}"
            return 0
        fi
    done
    return 1
}

e2e_wm_maximize_routes() {
    case "$E2E_SESSION" in
    openbox) printf '%s\n' titlebar-button titlebar-double-click request-maximize request-fullscreen ;;
    xfwm4)
        printf '%s\n' titlebar-button titlebar-double-click wm-key wm-fullscreen-key \
            tile-up-key super-up request-maximize request-fullscreen
        ;;
    esac
}

e2e_wm_maximize() {
    local left top width _h title x y
    read -r left top width _h title <<<"$(e2e_frame_rect "$E2E_WID")"
    case "$1" in
    titlebar-button)
        e2e_x11_click_button maximize "$E2E_WID" || echo none
        ;;
    titlebar-double-click)
        # The title's middle: clear of the buttons at both ends.
        xdotool mousemove $((left + width / 2)) $((top + title / 2)) click --repeat 2 --delay 60 1
        ;;
    wm-key) e2e_x11_keys_to_main alt+F10 ;;            # xfwm4's maximise key
    wm-fullscreen-key) e2e_x11_keys_to_main alt+F11 ;; # xfwm4's fullscreen key
    tile-up-key) e2e_x11_keys_to_main super+KP_Up ;;   # xfwm4: tile to the top half
    super-up) e2e_x11_keys_to_main super+Up ;;
    request-maximize) "$E2E_X11" maximize "$E2E_WID" ;;
    request-fullscreen) "$E2E_X11" fullscreen "$E2E_WID" ;;
    *) e2e_fail "unknown maximise route $1" ;;
    esac
    e2e_x11_wm_barrier
}

# Returns once the window manager has handled everything sent to it before: it takes the
# X server's events in order, so once it answers a question asked now (the frame extents
# of a window of the tool's own), it has acted on the input and requests before it.
e2e_x11_wm_barrier() { "$E2E_X11" wmsync || e2e_fail "$E2E_SESSION does not answer"; }

# Keys meant for the window manager while the main window has the focus.
e2e_x11_keys_to_main() {
    xdotool windowactivate --sync "$E2E_WID" 2>/dev/null || true
    e2e_wait_until 5 "the main window holding the focus" \
        eval '[ "$(e2e_active_window)" = "$E2E_WID" ]'
    xdotool key "$@"
}

# The title bar's minimise button where the window has one; else the request a task bar
# sends, which is how a user minimises a window without that button.
e2e_wm_minimize() {
    e2e_x11_click_button minimize "$1" || "$E2E_X11" iconify "$1"
    e2e_x11_wm_barrier
}

# What a task bar does for a minimised window: asks the window manager to activate it.
e2e_wm_unminimize() { xdotool windowactivate "$1" 2>/dev/null || true; }

# Clicks a title-bar button; fails when the window has none of that kind.
e2e_x11_click_button() {
    local position status=0
    position=$(e2e_x11_button "$1" "$2") || status=$?
    [ "$status" -eq 2 ] && e2e_fail "the title bar's buttons are not what $E2E_SESSION draws"
    [ "$status" -eq 0 ] || return 1
    xdotool mousemove ${position% *} ${position#* } click 1
}

# A press on the middle of the title, moves in steps (window managers start a move only
# past a threshold) and a release.
e2e_drag_title() {
    local left top width _h title x y step
    read -r left top width _h title <<<"$(e2e_frame_rect "$1")"
    [ "$title" -gt 0 ] || e2e_fail "window $1 has no title bar"
    x=$((left + width / 2)) y=$((top + title / 2))
    xdotool mousemove "$x" "$y" mousedown 1
    for step in 1 2 3 4; do
        xdotool mousemove $((x + $2 * step / 4)) $((y + $3 * step / 4))
        sleep 0.05
    done
    xdotool mouseup 1
}

e2e_click_window() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# The client windows, bottom first: the window manager's stacking order (the X server's
# without one).
e2e_stacking() { "$E2E_X11" stacking; }

