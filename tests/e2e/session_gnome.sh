# The GNOME session of the end-to-end tests (sourced by lib.sh): a headless GNOME Shell 43
# on Wayland, with Xwayland, started from Debian's packages with a D-Bus session bus of its
# own and an empty private system bus (the shell gives up when logind's seats exist but no
# logind answers). The program is started as in a user's GNOME session (a Wayland session
# whose desktop is GNOME, with Xwayland's DISPLAY) and chooses its platform itself: X11
# through Xwayland, so its windows carry mutter's own frames.
#
# tools/gnome_desktop.py holds the one D-Bus connection that drives and reads the desktop:
# input through mutter's remote-desktop interface (the shell and mutter handle it as they
# handle a real keyboard and pointer), the shell's window list through
# org.gnome.Shell.Introspect (titles, the kind of client), pictures through
# org.gnome.Shell.Screenshot. What that list lacks (positions, stacking, maximised or
# fullscreen, and some windows altogether) is read from the properties mutter, as the X
# window manager, keeps on the windows and the root (_NET_CLIENT_LIST_STACKING,
# _NET_WM_STATE, _NET_FRAME_EXTENTS, _NET_ACTIVE_WINDOW). A handle is an X window id. The
# clipboard is read by xclip, another client of the desktop.
#
# Title bars show, as a user may configure them, a minimise button on the left and
# maximise and close on the right ("minimize:maximize,close"): mutter shows each only
# where the window allows it, so the tests can try every button a desktop may show.

: "${E2E_TOOLS:?E2E_TOOLS must name the folder of the end-to-end helper programs}"
E2E_X11=$E2E_TOOLS/e2e-x11
E2E_GNOME_SIZE=(1024 768)
E2E_GNOME_DIR=""
E2E_GNOME_PIDS=()
E2E_SHELL_PID=""
E2E_DESKTOP_PID=""
E2E_BELL_PID=""

e2e_session_cleanup() {
    local i
    [ -n "$E2E_BELL_PID" ] && kill "$E2E_BELL_PID" 2>/dev/null
    [ -n "$E2E_DESKTOP_PID" ] && kill "$E2E_DESKTOP_PID" 2>/dev/null
    [ -n "$E2E_SHELL_PID" ] && kill "$E2E_SHELL_PID" 2>/dev/null
    # The buses last: the shell's own services end with its session bus.
    for ((i = ${#E2E_GNOME_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${E2E_GNOME_PIDS[i]}" 2>/dev/null
    done
    wait 2>/dev/null
    return 0
}

# A dbus-daemon with the session configuration listening at the given socket; waits for it.
e2e_gnome_bus() {
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$1" \
        >>"$E2E_TMP/gnome-bus.log" 2>&1 &
    E2E_GNOME_PIDS+=($!)
    _e2e_socket() { [ -S "$1" ]; }
    e2e_wait_until "$E2E_WAIT" "the D-Bus daemon at $1" _e2e_socket "$1"
}

# One request to the desktop helper; prints what it answered after "ok".
e2e_gnome() {
    local reply
    echo "$*" >&"$E2E_DESKTOP_IN"
    IFS= read -r reply <&"$E2E_DESKTOP_OUT" ||
        e2e_fail "the desktop helper is gone: $(cat "$E2E_TMP/desktop.log")"
    case $reply in
    "ok "*) printf '%s\n' "${reply#ok }" ;;
    ok) ;;
    *) e2e_fail "the desktop refused \"$*\": $reply" ;;
    esac
}

e2e_gnome_start() {
    E2E_GNOME_DIR=$E2E_TMP/gnome
    local home=$E2E_GNOME_DIR/home run=$E2E_GNOME_DIR/run
    mkdir -p "$home/.config/glib-2.0/settings" "$run"
    chmod 700 "$E2E_GNOME_DIR" "$run"
    # The shell's settings, read through GSettings' key-file back end (no dconf service):
    # no hot corner and no animations (the pointer parks in a corner, and windows are read
    # once they stand still), no notification banners over the windows, and every title
    # bar button a user can ask for.
    cat >"$home/.config/glib-2.0/settings/keyfile" <<'SETTINGS'
[org/gnome/desktop/interface]
enable-hot-corners=false
enable-animations=false

[org/gnome/desktop/notifications]
show-banners=false

[org/gnome/desktop/wm/preferences]
button-layout='minimize:maximize,close'
SETTINGS
    # mutter 48 has the frames of X11 windows drawn by a GTK 4 client of its own, which takes
    # its title-bar layout from GTK's settings, not from the key above.
    mkdir -p "$home/.config/gtk-4.0"
    printf '[Settings]\ngtk-decoration-layout=minimize:maximize,close\n' \
        >"$home/.config/gtk-4.0/settings.ini"
    e2e_gnome_bus "$E2E_GNOME_DIR/system-bus"
    e2e_gnome_bus "$E2E_GNOME_DIR/session-bus"
    # mutter sounds the X bell of its windows as the sound theme's bell through the
    # session's sound server, so what a user would hear is counted and recorded there.
    e2e_sound_start
    local bus="unix:path=$E2E_GNOME_DIR/session-bus"

    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$home" XDG_RUNTIME_DIR="$run" \
        XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
        XDG_DATA_HOME="$home/.local/share" LANG=C.UTF-8 GSETTINGS_BACKEND=keyfile \
        DBUS_SESSION_BUS_ADDRESS="$bus" \
        DBUS_SYSTEM_BUS_ADDRESS="unix:path=$E2E_GNOME_DIR/system-bus" \
        XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland PULSE_SERVER="$PULSE_SERVER" \
        gnome-shell --headless --wayland --virtual-monitor \
        "${E2E_GNOME_SIZE[0]}x${E2E_GNOME_SIZE[1]}" --wayland-display wayland-e2e \
        >"$E2E_TMP/gnome-shell.log" 2>&1 &
    E2E_SHELL_PID=$!

    # The helper connects once the shell's interfaces are on the bus, parks the pointer
    # and gets the keyboard onto the seat.
    mkfifo "$E2E_TMP/desktop.in" "$E2E_TMP/desktop.out"
    DBUS_SESSION_BUS_ADDRESS="$bus" /usr/bin/python3 "$E2E_DIR/../tools/gnome_desktop.py" \
        "${E2E_GNOME_SIZE[@]}" <"$E2E_TMP/desktop.in" >"$E2E_TMP/desktop.out" \
        2>"$E2E_TMP/desktop.log" &
    E2E_DESKTOP_PID=$!
    exec {E2E_DESKTOP_IN}>"$E2E_TMP/desktop.in" {E2E_DESKTOP_OUT}<"$E2E_TMP/desktop.out"
    local ready
    IFS= read -r ready <&"$E2E_DESKTOP_OUT" || true
    [ "$ready" = "ok ready" ] ||
        e2e_fail "GNOME Shell did not come up: $(tail -n 5 "$E2E_TMP/desktop.log")
$(tail -n 20 "$E2E_TMP/gnome-shell.log")"

    # Xwayland, which the shell starts with its own display number and authority file.
    local xwayland="" args
    _e2e_xwayland() { pgrep -P "$E2E_SHELL_PID" -x Xwayland >/dev/null; }
    e2e_wait_until "$E2E_WAIT" "the shell to start Xwayland" _e2e_xwayland
    xwayland=$(pgrep -P "$E2E_SHELL_PID" -x Xwayland | head -n1)
    mapfile -d "" -t args <"/proc/$xwayland/cmdline"
    export DISPLAY=${args[1]}
    local i
    for ((i = 0; i < ${#args[@]}; i++)); do
        [ "${args[i]}" = -auth ] && export XAUTHORITY=${args[i + 1]}
    done
    e2e_wait_until "$E2E_WAIT" "mutter to manage Xwayland's windows" "$E2E_X11" wm

    # The shell starts in the overview; Escape leaves it (a key sent while the shell is
    # still starting up may be lost: send it again after a while). GNOME Shell 48 opens its
    # overview only once its start-up is done, after its interfaces are on the bus: first
    # wait for the overview to be there, so that the Escape is not spent before it.
    _e2e_overview_shown() { [ "$(e2e_gnome overview)" = true ]; }
    e2e_wait_until "$E2E_WAIT" "the shell to show its overview after starting" _e2e_overview_shown
    for _ in $(seq 10); do
        e2e_gnome keys Escape >/dev/null
        for _ in $(seq 40); do
            [ "$(e2e_gnome overview)" = false ] && break 2
            sleep 0.05
        done
    done
    [ "$(e2e_gnome overview)" = false ] || e2e_fail "the shell stays in the overview"
    # The pointer parked again now that the screen surely stands: every move after this is
    # a relative motion from where the last one put it.
    e2e_gnome park >/dev/null

    "$E2E_X11" bells "$E2E_TMP/bells" &
    E2E_BELL_PID=$!
    _e2e_bells_counted() { [ -s "$E2E_TMP/bells" ]; }
    e2e_wait_until "$E2E_WAIT" "the bell counter to start" _e2e_bells_counted
}

e2e_start() {
    e2e_gnome_start
    e2e_fresh_home
    # What a program finds in a user's GNOME session; no platform is forced on it.
    unset QT_QPA_PLATFORM
    export WAYLAND_DISPLAY=$E2E_GNOME_DIR/run/wayland-e2e
    export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
    e2e_launch "$@"
}

# Starts the program (see e2e_run_program) in the running session and waits until its
# window is at rest (mutter frames it and the program then centres the whole frame: a
# click sent while the window still moves would land beside its aim), drawn, and, unless
# E2E_ACTIVATE=click, holding the focus. mutter gives a new window the focus itself; with
# E2E_ACTIVATE=click the test's first click may arrive before or with that activation, as
# a quick user's does.
e2e_launch() {
    e2e_run_program "$@"
    e2e_wait_until "$E2E_WAIT" "the main window's frame centred on the screen" e2e_gnome_centred
    if [ "${E2E_ACTIVATE:-}" = click ]; then e2e_wait_drawn; else e2e_wait_ready; fi
}

# The main window's frame is centred on the screen.
e2e_gnome_centred() {
    local x y w h
    read -r x y w h _ <<<"$(e2e_frame_rect "$E2E_WID")"
    [ $((2 * x + w - E2E_GNOME_SIZE[0])) -ge -1 ] && [ $((2 * x + w - E2E_GNOME_SIZE[0])) -le 1 ] &&
        [ $((2 * y + h - E2E_GNOME_SIZE[1])) -ge -1 ] && [ $((2 * y + h - E2E_GNOME_SIZE[1])) -le 1 ]
}

# The shell's windows: one line each, "ID<TAB>CLIENT<TAB>HIDDEN<TAB>FOCUS<TAB>WxH<TAB>TITLE"
# (CLIENT x11 or wayland, the size the frame's).
e2e_gnome_windows() {
    e2e_gnome windows | jq -r 'to_entries[] | [.key,
        (if .value."client-type" == 1 then "x11" else "wayland" end),
        .value."is-hidden", .value."has-focus",
        "\(.value.width)x\(.value.height)", (.value.title // "")] | @tsv'
}

# Where a window's client area lies on the screen: "X Y WIDTH HEIGHT".
e2e_window_rect() {
    local X Y WIDTH HEIGHT
    eval "$("$E2E_X11" geometry "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    echo "$X $Y $WIDTH $HEIGHT"
}

# The window mutter manages (its client list) and shows with exactly this title; prints
# its id. The shell's own list leaves out windows it counts as no application's (Qt's
# colour dialog among them), so it cannot serve here.
e2e_gnome_find() {
    local ids managed
    ids=$("$E2E_X11" find "$1") || return 1
    managed=$("$E2E_X11" stacking)
    grep -i -x -F -f <(printf '%s\n' "$ids") <<<"$managed" | head -n1 | grep .
}

# Waits (E2E_WAIT seconds, or the second argument's) for a window titled exactly as given.
e2e_wait_window() {
    local id deadline=$((${EPOCHREALTIME/./} + ${2:-$E2E_WAIT} * 1000000))
    while [ "${EPOCHREALTIME/./}" -lt "$deadline" ]; do
        id=$(e2e_gnome_find "$1") && [ -n "$id" ] && echo "$id" && return 0
        sleep 0.05
    done
    e2e_fail "window \"$1\" did not appear (the shell lists: $(e2e_gnome_windows | awk -F '\t' '{ print $6 " (" $2 ")" }' | paste -sd '|'))"
}

e2e_window_shown() { e2e_gnome_find "$1" >/dev/null; }

# The title the shell shows for a window: its own list's title for the window of the same
# frame size and wm class (that list carries no X ids); for a window it leaves out, the
# _NET_WM_NAME mutter reads and draws into the frame.
e2e_title() {
    local w h class title
    read -r _ _ w h _ <<<"$(e2e_frame_rect "$1")"
    class=$("$E2E_X11" class "$1" | cut -d' ' -f2)
    title=$(e2e_gnome windows | jq -r --arg size "${w}x$h" --arg class "$class" '.[] |
        select(."client-type" == 1 and ."wm-class" == $class and
               "\(.width)x\(.height)" == $size) | .title' | head -n1)
    [ -n "$title" ] || title=$("$E2E_X11" title "$1")
    echo "$title"
}

e2e_client_size() {
    local _x _y w h
    read -r _x _y w h <<<"$(e2e_window_rect "$E2E_WID")"
    echo "${w}x$h"
}

# The window's client area as the shell composes the screen (what a user sees there).
e2e_shot() {
    local x y w h
    read -r x y w h <<<"$(e2e_window_rect "$E2E_WID")"
    e2e_gnome shot "$E2E_TMP/screen.png" >/dev/null
    convert "$E2E_TMP/screen.png" -crop "${w}x$h+$x+$y" +repage "$1" ||
        e2e_fail "cannot crop the screenshot"
}

# The pointer to a point of the screen over a window of Xwayland, and waits until
# Xwayland has it there. mutter hands the pointer to the surface it finds under it, and
# it may not find a window it has just mapped (still waiting for its first frame): a
# click then goes to the desktop behind it. So the pointer is nudged by a pixel and back
# until the window under it has it.
e2e_gnome_pointer_to() {
    _e2e_xwayland_pointer_at() {
        [ "$(xdotool getmouselocation --shell | grep -E '^[XY]=' | paste -sd ' ')" = "X=$1 Y=$2" ] &&
            return 0
        e2e_gnome move $(($1 + 1)) "$2" >/dev/null
        e2e_gnome move "$1" "$2" >/dev/null
        return 1
    }
    e2e_gnome move "$1" "$2" >/dev/null
    e2e_wait_until "$E2E_WAIT" "the window under $1,$2 to get the pointer from mutter" \
        _e2e_xwayland_pointer_at "$1" "$2"
}

# A window mutter keeps the pointer from: one of its transients is shown with
# _NET_WM_STATE_MODAL (Qt 6.8 marks its boxes so, Qt 6.4 does not), and mutter 48 then
# dims it and gives it no pointer input, so Xwayland never sees the pointer over it.
# Prints the modal transient's id.
e2e_gnome_blocked() {
    local id transient
    for id in $("$E2E_X11" stacking); do
        transient=$(xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # //p')
        if [ -n "$transient" ] && [ $((transient)) -eq $(($1)) ] &&
            "$E2E_X11" state "$id" | grep -q '_NET_WM_STATE_MODAL'; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# The pointer to a point over a window mutter keeps it from. Nothing there can tell where
# mutter has put it, so it goes by a known place: parked in the bottom-right corner, then
# moved from there.
e2e_gnome_blocked_move() {
    e2e_gnome park >/dev/null
    e2e_gnome move "$1" "$2" >/dev/null
}

# The pointer to a point of a window's client area. Over a window that mutter keeps the
# pointer from, the pointer is only moved there: the click that follows goes to mutter,
# as a user's does.
e2e_gnome_point() {
    local x y _w _h
    read -r x y _w _h <<<"$(e2e_window_rect "$3")"
    if e2e_gnome_blocked "$3" >/dev/null; then
        e2e_gnome_blocked_move $((x + $1)) $((y + $2))
        return
    fi
    e2e_gnome_pointer_to $((x + $1)) $((y + $2))
}

e2e_move() { e2e_gnome_point "$1" "$2" "$E2E_WID"; }
e2e_mousedown() { e2e_gnome button "$1" down >/dev/null; }
e2e_mouseup() { e2e_gnome button "$1" up >/dev/null; }

e2e_click() {
    e2e_move "$1" "$2"
    e2e_gnome button "${3:-1}" down >/dev/null
    e2e_gnome button "${3:-1}" up >/dev/null
}

e2e_click_window() {
    e2e_gnome_point "$2" "$3" "$1"
    e2e_gnome button 1 down >/dev/null
    e2e_gnome button 1 up >/dev/null
}

# Key names as xdotool spells them (Return, ctrl+v, BackSpace, 5) are keysym names.
e2e_keys() { e2e_gnome keys "$@" >/dev/null; }

e2e_type() { e2e_gnome type "$1" >/dev/null; }

# Another X client of the desktop reads the clipboard the program owns.
# Bounded: a clipboard owner that stopped answering would hold xclip for ever.
e2e_clipboard() { timeout 3 xclip -selection clipboard -o; }

# The desktop's close request for the main window, as the window menu and the task
# switcher send it (mutter handles it as its close button). A click on the button itself
# right after a refused close while a box was up is sometimes lost in mutter's frame.
e2e_close_box() { "$E2E_X11" close "$E2E_WID" || e2e_fail "cannot ask for the window's close"; }

# Bells the program rang on Xwayland since the session started, once the counter has
# counted a mark made now. mutter would sound a marker bell like any other, so the mark is
# a quiet one.
e2e_alerts() {
    local marks
    read -r _ marks <"$E2E_TMP/bells"
    "$E2E_X11" quiet-mark || e2e_fail "cannot make the counter's mark"
    _e2e_marker_counted() { local m; read -r _ m <"$E2E_TMP/bells"; [ "$m" -gt "$1" ]; }
    e2e_wait_until "$E2E_WAIT" "the bell counter's mark to be counted" _e2e_marker_counted "$marks"
    read -r marks _ <"$E2E_TMP/bells"
    echo "$marks"
}

e2e_focus_title() {
    local id
    id=$(e2e_active_window)
    [ -z "$id" ] || "$E2E_X11" title "$id"
}

# --- the window manager ---

e2e_active_window() {
    local id
    id=$("$E2E_X11" active)
    [ "$id" = 0x0 ] || echo "$id"
}

e2e_wm_state() {
    local atoms
    atoms=$("$E2E_X11" state "$1")
    if grep -q _NET_WM_STATE_HIDDEN <<<"$atoms"; then
        echo minimized
    elif grep -q _NET_WM_STATE_FULLSCREEN <<<"$atoms"; then
        echo fullscreen
    elif grep -q _NET_WM_STATE_MAXIMIZED <<<"$atoms"; then
        echo maximized
    else
        echo normal
    fi
}

e2e_stacking() { "$E2E_X11" stacking; }

# A point of a window's title bar, "X Y": the middle of the bar, or the middle of a button
# slot: Adwaita's buttons sit 35 px apart, the outermost 18 px in from the frame's edge.
# Slots: close, maximize (the second from the right), minimize (the first on the left).
e2e_gnome_titlebar() {
    local x y w _h top
    read -r x y w _h top <<<"$(e2e_frame_rect "$1")"
    case $2 in
    middle) echo "$((x + w / 2)) $((y + top / 2))" ;;
    close) echo "$((x + w - 18)) $((y + top / 2))" ;;
    maximize) echo "$((x + w - 53)) $((y + top / 2))" ;;
    minimize) echo "$((x + 18)) $((y + top / 2))" ;;
    esac
}

e2e_gnome_titlebar_click() {
    local x y
    read -r x y <<<"$(e2e_gnome_titlebar "$1" "$2")"
    e2e_gnome_pointer_to "$x" "$y"
    e2e_gnome click 1 "${3:-1}" >/dev/null
}

# What the shell's dash and window switcher do for a minimised window: ask mutter to
# activate it.
e2e_wm_unminimize() {
    xdotool windowactivate "$1" 2>/dev/null || true
    e2e_gnome_x11_barrier
}

e2e_drag_title() {
    local x y i
    local blocked="" where
    read -r x y <<<"$(e2e_gnome_titlebar "$1" middle)"
    where=$(e2e_window_rect "$1")
    if e2e_gnome_blocked "$1" >/dev/null; then
        blocked=yes
        e2e_gnome_blocked_move "$x" "$y"
    else
        e2e_gnome_pointer_to "$x" "$y"
    fi
    e2e_gnome button 1 down >/dev/null
    for i in $(seq 1 10); do
        e2e_gnome move $((x + $2 * i / 10)) $((y + $3 * i / 10)) >/dev/null
    done
    e2e_gnome button 1 up >/dev/null
    # mutter 48 holds a window with a modal box in place (the box moves both): once it has
    # handled the drag, the window must be where it was.
    if [ -n "$blocked" ]; then
        e2e_gnome_input_barrier
        [ "$(e2e_window_rect "$1")" = "$where" ] ||
            e2e_fail "window $1 moved although mutter holds it in place under its box"
        echo held
    fi
}

# Every way GNOME gives a user to maximise or fullscreen a window: the title bar's
# maximise button where it shows one and a double click on the bar, Super+Up and mutter's
# own toggle key (Alt+F10), a drag of the title bar to the top edge of the screen, and a
# pager's or task bar's request.
e2e_wm_maximize_routes() {
    printf '%s\n' titlebar-button titlebar-double-click super-up wm-key drag-to-top \
        request-maximize request-fullscreen
}

e2e_wm_maximize() {
    local x y i
    case $1 in
    titlebar-button) e2e_gnome_titlebar_click "$E2E_WID" maximize ;;
    titlebar-double-click) e2e_gnome_titlebar_click "$E2E_WID" middle 2 ;;
    super-up) e2e_gnome keys super+Up >/dev/null ;;
    wm-key) e2e_gnome keys alt+F10 >/dev/null ;;
    drag-to-top)
        # mutter tiles a window dragged to the top edge only once the pointer has rested
        # there a moment, as a user's hand does.
        read -r x y <<<"$(e2e_gnome_titlebar "$E2E_WID" middle)"
        e2e_gnome_pointer_to "$x" "$y"
        e2e_gnome button 1 down >/dev/null
        for i in $(seq 1 10); do
            e2e_gnome move "$x" $((y - y * i / 10)) >/dev/null
        done
        sleep 0.5
        e2e_gnome move $((x + 1)) 0 >/dev/null
        sleep 0.5
        e2e_gnome button 1 up >/dev/null
        ;;
    request-maximize) "$E2E_X11" maximize "$E2E_WID" ;;
    request-fullscreen) "$E2E_X11" fullscreen "$E2E_WID" ;;
    *) e2e_fail "no maximise route \"$1\" on GNOME" ;;
    esac
    case $1 in
    request-*) e2e_gnome_x11_barrier ;;
    *) e2e_gnome_input_barrier ;;
    esac
}

# Returns once mutter has acted on the input sent before: it takes the seat's events in
# order, so once Xwayland has the pointer where a motion sent now puts it (over the main
# window's output area, one pixel to the side of the last such point), the keys, clicks
# and drags before it have been handled.
E2E_GNOME_BARRIER=0
e2e_gnome_input_barrier() {
    local x y _w _h box
    read -r x y _w _h <<<"$(e2e_window_rect "$E2E_WID")"
    E2E_GNOME_BARRIER=$((1 - E2E_GNOME_BARRIER))
    # Where mutter keeps the pointer from the main window, the middle of its box serves.
    if box=$(e2e_gnome_blocked "$E2E_WID"); then
        "$E2E_X11" state "$box" | grep -q _NET_WM_STATE_HIDDEN &&
            e2e_fail "no input barrier: the main window's box is minimised and mutter keeps the pointer from the main window"
        read -r x y _w _h <<<"$(e2e_window_rect "$box")"
        e2e_gnome_pointer_to $((x + _w / 2 + E2E_GNOME_BARRIER)) $((y + _h / 2))
        return
    fi
    e2e_gnome_pointer_to $((x + 200 + E2E_GNOME_BARRIER)) $((y + 300))
}

# Returns once mutter has handled the X requests made before: it takes them in order, so
# once it answers a question asked now (the frame extents of a window of the tool's own),
# it has acted on those.
e2e_gnome_x11_barrier() { "$E2E_X11" wmsync || e2e_fail "mutter does not answer"; }

# The title bar's minimise button where mutter shows one; else mutter's minimise key
# (Super+H), given to the window once it holds the keyboard.
e2e_wm_minimize() {
    if "$E2E_X11" state "$1" | grep -q _NET_WM_ACTION_MINIMIZE; then
        e2e_gnome_titlebar_click "$1" minimize
    else
        [ "$(e2e_active_window)" = "$1" ] || e2e_gnome_titlebar_click "$1" middle
        _e2e_active_is() { [ "$(e2e_active_window)" = "$1" ]; }
        e2e_wait_until "$E2E_WAIT" "window $1 holding the keyboard for mutter's minimise key" \
            _e2e_active_is "$1"
        e2e_gnome keys super+h >/dev/null
    fi
    e2e_gnome_input_barrier
}
