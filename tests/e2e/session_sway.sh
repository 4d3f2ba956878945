# Session functions for native Wayland: a private headless sway, the program as a Wayland
# client of it (QT_QPA_PLATFORM=wayland), and the compositor's own view of its windows.
#
# sway refuses to run as root, so it runs as the unprivileged user nobody with its own
# runtime folder. The program and the tools that drive it (grim, wtype, wl-paste, swaymsg
# and the virtual pointer) run as the calling user and reach the compositor through the
# absolute socket paths in WAYLAND_DISPLAY and SWAYSOCK.
#
# A headless seat has no input devices: one wtype process stays alive for the whole run so
# that the seat has a keyboard before the program starts (a keyboard that turns up with
# the first key loses that key), and tools/wl_pointer is the seat's pointer. Floating
# windows are centred and may sit at half pixels, where the pointer lands between two
# pixels; the main window is moved to a whole-pixel position first.
#
# Windows are sway containers: a handle is a con_id, a title is what sway's tree (and so
# its title bars) shows, and positions given to the functions below are client
# coordinates of the main window.

: "${E2E_TOOLS:?E2E_TOOLS must name the folder of the end-to-end helper programs}"

E2E_SWAY_PID=""
E2E_SWAY_DIR=""
E2E_POINTER_PID=""
E2E_KEYBOARD_PID=""
E2E_OUTPUT_SIZE=(1280 1024)
# The main window's client area: its top-left corner in layout coordinates.
E2E_ORIGIN=(0 0)

# Called by lib.sh's clean-up, after the program was stopped.
e2e_session_cleanup() {
    local pid
    for pid in "$E2E_POINTER_PID" "$E2E_KEYBOARD_PID" "$E2E_SWAY_PID"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    [ -n "$E2E_SWAY_DIR" ] && rm -rf "$E2E_SWAY_DIR"
    return 0
}

# A cursor theme whose every cursor is one transparent pixel. sway draws the pointer into
# the output's picture (grim gets it too), while under X a window's picture never holds it;
# with this theme the pictures of both hold only what the windows drew. Both sides use it:
# a client may set its own cursor image from its theme, or (Qt 6.8 with sway 1.10, through
# the cursor-shape protocol) name a shape that sway draws from the seat's theme.
e2e_sway_blank_cursors() {
    local dir=$E2E_SWAY_DIR/icons/blank/cursors name
    mkdir -p "$dir"
    # Xcursor file: header (magic, header size, version, one table entry), the entry
    # (image chunk, nominal size 1, at byte 28), the chunk header (size 36, type, size 1,
    # version 1, 1 x 1 pixels, hot spot 0 0, no delay) and one transparent ARGB pixel.
    printf 'Xcur\x10\0\0\0\0\0\1\0\1\0\0\0\2\0\xfd\xff\1\0\0\0\x1c\0\0\0%b%b' \
        '\x24\0\0\0\2\0\xfd\xff\1\0\0\0\1\0\0\0\1\0\0\0\1\0\0\0' \
        '\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' >"$dir/left_ptr"
    for name in default arrow top_left_arrow left_arrow xterm ibeam text pointer hand2 \
        pointing_hand wait watch progress left_ptr_watch crosshair cross size_all fleur \
        not-allowed forbidden grabbing closedhand openhand grab; do
        ln -s left_ptr "$dir/$name"
    done
    export XCURSOR_PATH=$E2E_SWAY_DIR/icons XCURSOR_THEME=blank XCURSOR_SIZE=24
}

# Starts sway as nobody; sets WAYLAND_DISPLAY and SWAYSOCK for everything after.
e2e_sway_start() {
    local tool
    for tool in sway grim wtype wl-paste jq pulseaudio; do
        command -v "$tool" >/dev/null || e2e_skip "$tool is not installed"
    done
    e2e_sound_start
    E2E_SWAY_DIR=$(mktemp -d /tmp/ondravik-sway.XXXXXX)
    chown nobody:nogroup "$E2E_SWAY_DIR"
    chmod 700 "$E2E_SWAY_DIR"
    # No bar, no wallpaper; a window that asks for activation after a click gets it when
    # the desktop allows it (sway's default, "urgent", only marks it).
    cat >"$E2E_SWAY_DIR/config" <<CONFIG
output HEADLESS-1 resolution ${E2E_OUTPUT_SIZE[0]}x${E2E_OUTPUT_SIZE[1]} position 0 0
focus_on_window_activation ${E2E_SWAY_ACTIVATION:-smart}
xwayland disable
seat * xcursor_theme blank 24
CONFIG
    e2e_sway_blank_cursors
    chown -R nobody:nogroup "$E2E_SWAY_DIR"
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$E2E_SWAY_DIR" \
        XDG_RUNTIME_DIR="$E2E_SWAY_DIR" WLR_BACKENDS=headless WLR_RENDERER=pixman \
        WLR_LIBINPUT_NO_DEVICES=1 XCURSOR_PATH="$XCURSOR_PATH" XCURSOR_THEME=blank \
        setpriv --reuid=nobody --regid=nogroup --clear-groups \
        sway -c "$E2E_SWAY_DIR/config" >"$E2E_TMP/sway.log" 2>&1 &
    E2E_SWAY_PID=$!
    local sock=""
    for _ in $(seq 200); do
        sock=$(find "$E2E_SWAY_DIR" -maxdepth 1 -name 'sway-ipc.*.sock' -print -quit)
        [ -n "$sock" ] && [ -S "$E2E_SWAY_DIR/wayland-1" ] && break
        kill -0 "$E2E_SWAY_PID" 2>/dev/null || break
        sleep 0.02
    done
    [ -n "$sock" ] || e2e_fail "sway did not start: $(cat "$E2E_TMP/sway.log")"
    export WAYLAND_DISPLAY="$E2E_SWAY_DIR/wayland-1" SWAYSOCK="$sock"
    unset DISPLAY
    swaymsg -t get_version >/dev/null || e2e_fail "sway does not answer"

    wtype -s 2000000000 2>/dev/null &
    E2E_KEYBOARD_PID=$!
    mkfifo "$E2E_TMP/pointer.in" "$E2E_TMP/pointer.out"
    "$E2E_TOOLS/wl_pointer" "${E2E_OUTPUT_SIZE[@]}" <"$E2E_TMP/pointer.in" \
        >"$E2E_TMP/pointer.out" 2>"$E2E_TMP/pointer.log" &
    E2E_POINTER_PID=$!
    exec {E2E_POINTER_IN}>"$E2E_TMP/pointer.in" {E2E_POINTER_OUT}<"$E2E_TMP/pointer.out"
    # Both devices are on the seat before the program connects.
    for _ in $(seq 100); do
        [ "$(swaymsg -t get_seats | jq '[.[0].devices[].type] | sort | join(",")')" = \
            '"keyboard,pointer"' ] && break
        sleep 0.02
    done
    [ "$(swaymsg -t get_seats | jq '.[0].devices | length')" -ge 2 ] ||
        e2e_fail "the seat did not get its keyboard and pointer: $(cat "$E2E_TMP/pointer.log")"
}

# The tree's windows (views) as "con_id<TAB>title" lines.
e2e_sway_views() {
    swaymsg -t get_tree | jq -r '.. | objects | select(.pid? != null and .visible == true)
        | "\(.id)\t\(.name)"'
}

e2e_sway_view() {
    swaymsg -t get_tree | jq -c --argjson id "$1" '.. | objects | select(.id? == $id)'
}

e2e_start() {
    e2e_sway_start
    e2e_fresh_home
    export QT_QPA_PLATFORM=wayland XDG_SESSION_TYPE=wayland
    e2e_launch "$@"
}

# Starts the program (again) in the running session. sway focuses a new window itself; with
# E2E_ACTIVATE=click the test does not focus it again.
e2e_launch() {
    local focus=", focus"
    [ "${E2E_ACTIVATE:-}" = click ] && focus=""
    e2e_run_program "$@"
    # Whole-pixel position, clear of the output's edges, and the keyboard focus.
    swaymsg "[con_id=$E2E_WID] move position 40 40$focus" >/dev/null
    # The container's rect starts below its title bar.
    _e2e_placed() {
        [ "$(e2e_sway_view "$E2E_WID" | jq -r '"\(.rect.x) \(.rect.y - .deco_rect.height)"')" = "40 40" ]
    }
    e2e_wait_until "$E2E_WAIT" "the main window moved to (40,40)" _e2e_placed
    read -r E2E_ORIGIN[0] E2E_ORIGIN[1] _ _ <<<"$(e2e_window_rect "$E2E_WID")"
    if [ -n "$focus" ]; then e2e_wait_ready; else e2e_wait_drawn; fi
}

# The title of the window that has the keyboard focus in sway's tree.
e2e_focus_title() {
    swaymsg -t get_tree | jq -r '.. | objects | select(.focused? == true and .pid? != null) | .name'
}

# Waits (E2E_WAIT seconds, or the second argument's) for a shown window titled exactly as
# given; prints its con_id.
e2e_wait_window() {
    local id seconds=${2:-$E2E_WAIT}
    local deadline=$((${EPOCHREALTIME/./} + seconds * 1000000))
    while [ "${EPOCHREALTIME/./}" -lt "$deadline" ]; do
        id=$(e2e_sway_views | awk -F '\t' -v t="$1" '$2 == t { print $1; exit }')
        [ -n "$id" ] && echo "$id" && return 0
        sleep 0.05
    done
    e2e_fail "timed out after $seconds s waiting for window \"$1\" to appear" \
        "(shown: $(e2e_sway_views | cut -f2 | paste -sd '|'))"
}

e2e_window_shown() {
    e2e_sway_views | awk -F '\t' -v t="$1" '$2 == t { found = 1 } END { exit !found }'
}

e2e_title() { e2e_sway_view "$1" | jq -r .name; }

# Where a window's client area lies in the layout: "X Y WIDTH HEIGHT".
e2e_window_rect() {
    e2e_sway_view "$1" | jq -r '"\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y) \(.window_rect.width) \(.window_rect.height)"'
}

e2e_client_size() { e2e_sway_view "$E2E_WID" | jq -r '"\(.window_rect.width)x\(.window_rect.height)"'; }

e2e_shot() {
    local size
    size=$(e2e_client_size)
    grim -g "${E2E_ORIGIN[0]},${E2E_ORIGIN[1]} $size" "$1" || e2e_fail "grim failed"
}

e2e_pointer() {
    local reply
    echo "$*" >&"$E2E_POINTER_IN"
    read -r -u "$E2E_POINTER_OUT" reply || e2e_fail "the virtual pointer is gone: $(cat "$E2E_TMP/pointer.log")"
    [ "$reply" = ok ] || e2e_fail "virtual pointer: $reply"
}

e2e_move() { e2e_pointer move $((E2E_ORIGIN[0] + $1)) $((E2E_ORIGIN[1] + $2)); }
e2e_mousedown() { e2e_pointer down "$1"; }
e2e_mouseup() { e2e_pointer up "$1"; }

e2e_click() {
    e2e_move "$1" "$2"
    e2e_pointer down "${3:-1}"
    e2e_pointer up "${3:-1}"
}

# xdotool's key names (ctrl+v, shift+Insert, Return, 5) as wtype arguments.
e2e_keys() {
    local args=() key part mods
    for key in "$@"; do
        mods=()
        while [[ $key == *+?* ]]; do
            part=${key%%+*}
            key=${key#*+}
            case $part in
            ctrl | control) mods+=(ctrl) ;;
            shift) mods+=(shift) ;;
            alt) mods+=(alt) ;;
            super) mods+=(logo) ;;
            *) e2e_fail "unknown modifier $part" ;;
            esac
        done
        for part in "${mods[@]}"; do args+=(-M "$part"); done
        args+=(-k "$key")
        for part in "${mods[@]}"; do args+=(-m "$part"); done
    done
    wtype -d 30 "${args[@]}" || e2e_fail "wtype failed on $*"
}

e2e_type() { wtype -d 20 -- "$1" || e2e_fail "wtype failed on $1"; }

# Read through the data-control extension: it needs no window and no focus.
# Bounded: a clipboard owner that stopped answering would hold the reader for ever.
e2e_clipboard() { timeout 3 wl-paste --no-newline -t text/plain; }

# The alerts the program has sounded since the session started: the playback streams the
# sound server has made. libcanberra returns from each play once its stream exists, so
# everything the program sounded before a state the test has seen is counted once the
# server's events go past a mark made now: a sample of the test's own, uploaded to the
# server's sample cache.
e2e_alerts() {
    local events=$E2E_TMP/pulse-events marks
    [ -s "$E2E_TMP/mark.wav" ] || sox -n -r 8000 -c 1 "$E2E_TMP/mark.wav" trim 0 0.01 ||
        e2e_fail "cannot make the mark's sound"
    marks=$(grep -c "'new' on sample-cache" "$events" || true)
    pactl upload-sample "$E2E_TMP/mark.wav" "e2e-mark-$marks" || e2e_fail "cannot make the mark"
    _e2e_mark_seen() { [ "$(grep -c "'new' on sample-cache" "$events")" -gt "$1" ]; }
    e2e_wait_until "$E2E_WAIT" "the sound server's events to reach the mark" _e2e_mark_seen "$marks"
    awk -v mark=$((marks + 1)) -v cache="'new' on sample-cache" -v stream="'new' on sink-input" '
        index($0, cache) && ++seen == mark { exit }
        index($0, stream) { ++streams }
        END { print streams + 0 }' "$events"
}

# What a click on the title bar's close button does: sway asks the window to close.
e2e_close_box() { swaymsg "[con_id=$E2E_WID] kill" >/dev/null || e2e_fail "swaymsg kill failed"; }

# The window-manager primitives (see lib.sh). sway draws title bars without buttons, has no
# minimise, and maximises nothing that floats; what it offers is fullscreen, by a key the
# user binds or by swaymsg, both the same command.

e2e_active_window() {
    swaymsg -t get_tree | jq -r '.. | objects | select(.pid? != null and .focused == true) | .id'
}

e2e_wm_state() {
    e2e_sway_view "$1" | jq -r 'if .fullscreen_mode > 0 then "fullscreen"
        elif .visible == false then "minimized" else "normal" end'
}

e2e_wm_maximize_routes() { echo request-fullscreen; }

e2e_wm_maximize() {
    case "$1" in
    request-fullscreen) swaymsg "[con_id=$E2E_WID] fullscreen enable" >/dev/null ;;
    *) e2e_fail "sway offers no route $1" ;;
    esac
}

e2e_wm_minimize() { echo none; }
e2e_wm_unminimize() { swaymsg "[con_id=$1] focus" >/dev/null; }

# The title bar is the floating container's decoration, above the client area.
e2e_drag_title() {
    local x y step
    read -r x y <<<"$(e2e_sway_view "$1" | jq -r '.deco_rect | "\(.x + .width / 2 | floor) \(.y + .height / 2 | floor)"')"
    e2e_pointer move "$x" "$y"
    e2e_pointer down 1
    for step in 1 2 3 4; do
        e2e_pointer move $((x + $2 * step / 4)) $((y + $3 * step / 4))
    done
    e2e_pointer up 1
}

e2e_click_window() {
    local x y _w _h
    read -r x y _w _h <<<"$(e2e_window_rect "$1")"
    e2e_pointer move $((x + $2)) $((y + $3))
    e2e_pointer down 1
    e2e_pointer up 1
}

# Floating windows stack in the order of their workspace's floating list, the last on top.
e2e_stacking() {
    swaymsg -t get_tree | jq -r '.. | objects | select(.type? == "workspace")
        | .floating_nodes[] | .. | objects | select(.pid? != null) | .id'
}

