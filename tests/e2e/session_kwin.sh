# Session functions for KWin on native Wayland: a private headless KWin (KDE Plasma's
# compositor; 5.27 on Debian 12, 6.3 on Debian 13), the program as a Wayland client of it
# (QT_QPA_PLATFORM=wayland), and KWin's own view of its windows.
#
# Debian's kwin_wayland carries a file capability (cap_sys_resource), and exec of such a
# file fails where the capability cannot be granted (a container): the session runs a copy.
# KWin gets a D-Bus session bus of its own; everything the tests ask of it goes there.
#
# - Input: tools/kwin_input, a client of KWin's fake-input protocol. KWin handles it as
#   input from a device, so title bars, shortcuts and focus rules all see it.
# - Windows: a KWin script, loaded and run through org.kde.kwin.Scripting for each
#   question; its print() lines come out on KWin's log as "js: ..." lines. A handle is the
#   window's internalId.
# - Pictures: org.kde.KWin.ScreenShot2 (tools/kwin_shot). KWin answers only a program
#   whose desktop entry lists that interface, so the session writes one for that tool and
#   builds KWin's service cache with it before KWin starts. KWin offers that interface only
#   where it composites with OpenGL: KWin 5's virtual output does so with Mesa's software
#   renderer, KWin 6's only on a GPU's render node (/dev/dri/renderD*). Without one, KWin 6
#   composites with QPainter, and the session then runs it with its nested X11 output in a
#   private Xvfb instead of the virtual one: the desktop KWin composes is that X window's
#   content, and pictures are read from the X server.
#
# KWin's generation (E2E_KWIN_GENERATION, 5 or 6) is that of the KWin library its binary is
# built on. It says which kbuildsycoca builds the service cache, where a loaded script's
# object lives (/N, /Scripting/ScriptN) and how a script names the window list and the
# active window (clientList/activeClient, windowList/activeWindow).
# - Clipboard: wl-paste, through the data-control extension KWin offers.
#
# Positions given to the functions below are client coordinates of the main window.

: "${E2E_TOOLS:?E2E_TOOLS must name the folder of the end-to-end helper programs}"

E2E_KWIN_PID=""
E2E_KWIN_GENERATION=""
# The X display KWin composes into, when it runs with its nested X11 output.
E2E_KWIN_XDISPLAY=""
E2E_KWIN_BUS_PID=""
E2E_KWIN_BUS=""
E2E_KWIN_DIR=""
E2E_INPUT_PID=""
E2E_OUTPUT_SIZE=(1280 1024)
# The main window's client area: its top-left corner on the desktop.
E2E_ORIGIN=(0 0)

# Called by lib.sh's clean-up, after the program was stopped.
e2e_session_cleanup() {
    local pid
    for pid in "$E2E_INPUT_PID" "$E2E_KWIN_PID" "$E2E_KWIN_BUS_PID"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null
    done
    servers_stop
    wait 2>/dev/null
    [ -n "$E2E_KWIN_DIR" ] && rm -rf "$E2E_KWIN_DIR"
    return 0
}

e2e_kwin_dbus() { DBUS_SESSION_BUS_ADDRESS=$E2E_KWIN_BUS "$@"; }

e2e_kwin_start() {
    local tool
    for tool in kwin_wayland gdbus dbus-daemon wl-paste "$E2E_TOOLS/kwin_input" \
        "$E2E_TOOLS/kwin_shot"; do
        command -v "$tool" >/dev/null || e2e_skip "$tool is not installed"
    done
    E2E_KWIN_DIR=$(mktemp -d /tmp/ondravik-kwin.XXXXXX)
    local dir=$E2E_KWIN_DIR
    mkdir -p "$dir/run" "$dir/home/.local/share/applications" "$dir/cache" "$dir/config"
    chmod 700 "$dir/run"
    cp /usr/bin/kwin_wayland "$dir/kwin_wayland"
    E2E_KWIN_GENERATION=$(ldd "$dir/kwin_wayland" | sed -n 's/^[[:space:]]*libkwin\.so\.\([0-9]*\) .*/\1/p')
    case "$E2E_KWIN_GENERATION" in
    5 | 6) ;;
    *) e2e_fail "KWin is built on no KWin library of a generation this session knows: $(ldd "$dir/kwin_wayland" | grep -i kwin)" ;;
    esac
    local sycoca=kbuildsycoca$E2E_KWIN_GENERATION
    command -v "$sycoca" >/dev/null || e2e_skip "$sycoca is not installed"
    # Who may take pictures: the tool, named by no other desktop entry.
    cat >"$dir/home/.local/share/applications/ondravik-e2e-shot.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Ondravik end-to-end pictures
Exec=$(readlink -f "$E2E_TOOLS/kwin_shot")
X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2
ENTRY
    local kwin_env=(PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$dir/home"
        XDG_RUNTIME_DIR="$dir/run" XDG_CACHE_HOME="$dir/cache" XDG_CONFIG_HOME="$dir/config"
        XDG_DATA_HOME="$dir/home/.local/share")
    env -i "${kwin_env[@]}" "$sycoca" --noincremental >"$E2E_TMP/sycoca.log" 2>&1 ||
        e2e_fail "$sycoca failed: $(cat "$E2E_TMP/sycoca.log")"
    e2e_private_bus E2E_KWIN_BUS_PID E2E_KWIN_BUS
    # OpenGL compositing (Mesa's llvmpipe) on the virtual output, where KWin can; else the
    # nested X11 output on an Xvfb of the session's own (see above).
    local output=(--virtual)
    if [ "$E2E_KWIN_GENERATION" -ge 6 ] && ! compgen -G '/dev/dri/renderD*' >/dev/null; then
        servers_start_xvfb "${E2E_OUTPUT_SIZE[0]}x${E2E_OUTPUT_SIZE[1]}x24" "$E2E_TMP/xvfb.log" ||
            e2e_fail "no X server for KWin's output"
        E2E_KWIN_XDISPLAY=$DISPLAY
        output=(--x11-display "$DISPLAY")
    fi
    env -i "${kwin_env[@]}" DBUS_SESSION_BUS_ADDRESS="$E2E_KWIN_BUS" \
        KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 QT_LOGGING_RULES="${E2E_KWIN_LOG_RULES:-js.debug=true}" \
        XCURSOR_PATH="${XCURSOR_PATH:-}" XCURSOR_THEME="${XCURSOR_THEME:-}" \
        ${E2E_KWIN_XDISPLAY:+DISPLAY="$E2E_KWIN_XDISPLAY"} \
        "$dir/kwin_wayland" "${output[@]}" --socket wayland-e2e --no-lockscreen \
        --width "${E2E_OUTPUT_SIZE[0]}" --height "${E2E_OUTPUT_SIZE[1]}" \
        >"$E2E_TMP/kwin.log" 2>&1 &
    E2E_KWIN_PID=$!
    _e2e_kwin_up() {
        e2e_kwin_dbus gdbus call --session --dest org.kde.KWin --object-path /Scripting \
            --method org.kde.kwin.Scripting.isScriptLoaded none >/dev/null 2>&1
    }
    e2e_wait_until "$E2E_WAIT" "KWin's scripting on its D-Bus session bus" _e2e_kwin_up
    [ -S "$dir/run/wayland-e2e" ] || e2e_fail "KWin did not start: $(tail -n 20 "$E2E_TMP/kwin.log")"
    export WAYLAND_DISPLAY="$dir/run/wayland-e2e"
    unset DISPLAY

    mkfifo "$E2E_TMP/input.in" "$E2E_TMP/input.out"
    "$E2E_TOOLS/kwin_input" <"$E2E_TMP/input.in" >"$E2E_TMP/input.out" 2>"$E2E_TMP/input.log" &
    E2E_INPUT_PID=$!
    exec {E2E_INPUT_IN}>"$E2E_TMP/input.in" {E2E_INPUT_OUT}<"$E2E_TMP/input.out"
}

# Sends one command to the fake input and waits until KWin has handled it.
e2e_input() {
    local reply
    echo "$*" >&"$E2E_INPUT_IN"
    read -r -u "$E2E_INPUT_OUT" reply || e2e_fail "the fake input is gone: $(cat "$E2E_TMP/input.log")"
    [ "$reply" = ok ] || e2e_fail "fake input: $reply"
}

# Runs a KWin script and prints what it emitted with out(). The script's body sees
# line(window): a window as "id<TAB>stacking<TAB>state<TAB>active<TAB>frame x y w h
# <TAB>client x y w h<TAB>caption", state being normal, maximized, fullscreen or minimized.
e2e_kwin_script() {
    # Unique also in a subshell, where a counter would not advance.
    local token="e2e${BASHPID}q${EPOCHREALTIME/./}" file id output
    file="$E2E_TMP/$token.js"
    cat >"$file" <<SCRIPT
function out(text) { print("$token " + text); }
var KWIN_GENERATION = $E2E_KWIN_GENERATION;
function active() { return KWIN_GENERATION >= 6 ? workspace.activeWindow : workspace.activeClient; }
function activate(c) {
    if (KWIN_GENERATION >= 6) workspace.activeWindow = c; else workspace.activeClient = c;
}
// KWin 6 keeps geometry in fractional logical pixels (a centred window may sit at x.5) and
// draws it snapped to whole pixels, rounding; KWin 5's are whole already.
function rect(r) {
    return [r.x, r.y, r.width, r.height].map(function (v) { return Math.round(v); }).join(" ");
}
function state(c) {
    if (c.minimized) return "minimized";
    if (c.fullScreen) return "fullscreen";
    var area = workspace.clientArea(KWin.MaximizeArea, c), f = c.frameGeometry;
    if (f.width == area.width || f.height == area.height) return "maximized";
    return "normal";
}
function line(c) {
    return [c.internalId, c.stackingOrder, state(c), c.active ? 1 : 0, rect(c.frameGeometry),
            rect(c.bufferGeometry), c.caption].join("\t");
}
function windows() {
    var all = KWIN_GENERATION >= 6 ? workspace.windowList() : workspace.clientList();
    return all.filter(function (c) { return c.normalWindow || c.dialog; });
}
function byId(id) {
    return windows().filter(function (c) { return c.internalId == id; })[0];
}
try {
$1
} catch (e) {
    out("error " + e);
}
print("$token end");
SCRIPT
    id=$(e2e_kwin_dbus gdbus call --session --dest org.kde.KWin --object-path /Scripting \
        --method org.kde.kwin.Scripting.loadScript "$file" "$token") ||
        e2e_fail "KWin did not load a script"
    id=${id//[^0-9]/}
    local object=/$id
    [ "$E2E_KWIN_GENERATION" -ge 6 ] && object=/Scripting/Script$id
    e2e_kwin_dbus gdbus call --session --dest org.kde.KWin --object-path "$object" \
        --method org.kde.kwin.Script.run >/dev/null || e2e_fail "KWin did not run a script"
    local deadline=$((${EPOCHREALTIME/./} + 10000000))
    until grep -q "^js: $token end" "$E2E_TMP/kwin.log"; do
        [ "${EPOCHREALTIME/./}" -lt "$deadline" ] ||
            e2e_fail "KWin's script gave no answer: $(grep -a "kwin_scripting" "$E2E_TMP/kwin.log" | tail -n 3)"
        sleep 0.02
    done
    e2e_kwin_dbus gdbus call --session --dest org.kde.KWin --object-path /Scripting \
        --method org.kde.kwin.Scripting.unloadScript "$token" >/dev/null
    output=$(grep -a "^js: $token " "$E2E_TMP/kwin.log" | sed "s/^js: $token //" |
        grep -vx end || true)
    ! grep -q '^error ' <<<"$output" || e2e_fail "KWin's script failed: $output"
    [ -z "$output" ] || echo "$output"
}

# The program's windows KWin shows (not minimised), "id<TAB>caption" a line.
e2e_kwin_views() {
    e2e_kwin_script 'windows().forEach(function (c) {
        if (!c.minimized && !c.hidden) out(c.internalId + "\t" + c.caption); });'
}

# One window's line (see e2e_kwin_script); fails when it is gone.
e2e_kwin_window() {
    local line
    line=$(e2e_kwin_script "var c = byId('$1'); if (c) out(line(c));")
    [ -n "$line" ] || e2e_fail "KWin has no window $1"
    echo "$line"
}

e2e_start() {
    e2e_kwin_start
    e2e_fresh_home
    # A Plasma session names its desktop; the program shapes its menus by it.
    export QT_QPA_PLATFORM=wayland XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE
    e2e_launch "$@"
}

# Starts the program (again) in the running session. KWin gives a new window the focus;
# with E2E_ACTIVATE=click the test leaves that to the user's first click and waits only for
# the window to be drawn.
e2e_launch() {
    e2e_run_program "$@"
    read -r E2E_ORIGIN[0] E2E_ORIGIN[1] _ _ <<<"$(e2e_window_rect "$E2E_WID")"
    if [ "${E2E_ACTIVATE:-}" != click ]; then
        e2e_kwin_script "activate(byId('$E2E_WID'));" >/dev/null
        e2e_wait_ready
    else
        e2e_wait_drawn
    fi
}

# The title of the window that holds the keyboard focus.
e2e_focus_title() {
    e2e_kwin_script 'var c = active(); if (c) out(c.caption);'
}

# Waits (10 s, or the second argument's seconds) for a shown window titled exactly as
# given; prints its handle.
e2e_wait_window() {
    local id deadline=$((${EPOCHREALTIME/./} + ${2:-10} * 1000000))
    while [ "${EPOCHREALTIME/./}" -lt "$deadline" ]; do
        id=$(e2e_kwin_views | awk -F '\t' -v t="$1" '$2 == t { print $1; exit }')
        [ -n "$id" ] && echo "$id" && return 0
        sleep 0.05
    done
    e2e_fail "window \"$1\" did not appear (shown: $(e2e_kwin_views | cut -f2 | paste -sd '|'))"
}

e2e_window_shown() {
    e2e_kwin_views | awk -F '\t' -v t="$1" '$2 == t { found = 1 } END { exit !found }'
}

e2e_title() { e2e_kwin_window "$1" | cut -f7; }

# Where a window's client area lies on the desktop: "X Y WIDTH HEIGHT".
e2e_window_rect() { e2e_kwin_window "$1" | cut -f6; }

e2e_client_size() {
    local _x _y w h
    read -r _x _y w h <<<"$(e2e_window_rect "$E2E_WID")"
    echo "${w}x$h"
}

# KWin sends a picture with the next frame it paints, and paints only what changed: once
# the request is out, the main window is marked for a repaint so that a frame comes.
e2e_shot() {
    local x y w h shooter
    read -r x y w h <<<"$(e2e_window_rect "$E2E_WID")"
    if [ -n "$E2E_KWIN_XDISPLAY" ]; then
        # What KWin last composed, in its output window (on the X root's top-left corner).
        DISPLAY=$E2E_KWIN_XDISPLAY import -silent -window root -crop "${w}x$h+$x+$y" \
            +repage "$1" || e2e_fail "no picture of KWin's output"
        return
    fi
    e2e_kwin_dbus "$E2E_TOOLS/kwin_shot" "$x" "$y" "$w" "$h" "$1" &
    shooter=$!
    # (setting the opacity repaints the window; it is set back before the frame is painted)
    e2e_kwin_script "var c = byId('$E2E_WID'); if (c) { c.opacity = 0.99; c.opacity = 1; }" >/dev/null
    wait "$shooter" || e2e_fail "no picture from KWin"
}

# The main window may have been moved (a drag of its title bar): its place is asked anew.
e2e_move() {
    read -r E2E_ORIGIN[0] E2E_ORIGIN[1] _ _ <<<"$(e2e_window_rect "$E2E_WID")"
    e2e_input move $((E2E_ORIGIN[0] + $1)) $((E2E_ORIGIN[1] + $2))
}
e2e_mousedown() { e2e_input down "$1"; }
e2e_mouseup() { e2e_input up "$1"; }

e2e_click() {
    e2e_move "$1" "$2"
    e2e_input down "${3:-1}"
    e2e_input up "${3:-1}"
}

# xdotool's key names (ctrl+v, shift+Insert, Return, 5) pressed through the fake input.
e2e_keys() {
    local key part mods
    for key in "$@"; do
        mods=()
        while [[ $key == *+?* ]]; do
            part=${key%%+*}
            key=${key#*+}
            case $part in
            ctrl | control) mods+=(Control_L) ;;
            shift) mods+=(Shift_L) ;;
            alt) mods+=(Alt_L) ;;
            super) mods+=(Super_L) ;;
            *) e2e_fail "unknown modifier $part" ;;
            esac
        done
        for part in "${mods[@]}"; do e2e_input press "$part"; done
        e2e_input press "$key"
        e2e_input release "$key"
        for ((part = ${#mods[@]} - 1; part >= 0; part--)); do e2e_input release "${mods[$part]}"; done
    done
}

e2e_type() {
    local i
    for ((i = 0; i < ${#1}; i++)); do e2e_input char "${1:i:1}"; done
}

# Read through the data-control extension: it needs no window and no focus.
# Bounded: a clipboard owner that stopped answering would hold the reader for ever.
e2e_clipboard() { timeout 3 wl-paste --no-newline -t text/plain; }

# What the close button of the title bar does: KWin asks the window to close.
e2e_close_box() { e2e_close_window "$E2E_WID"; }
e2e_close_window() {
    e2e_kwin_script "var c = byId('$1'); if (c) c.closeWindow(); else out('error no window');" \
        >/dev/null
}

# The window-manager primitives (see lib.sh).

e2e_active_window() {
    e2e_kwin_script 'var c = active(); if (c) out(c.internalId);'
}

e2e_wm_state() { e2e_kwin_window "$1" | cut -f3; }

# KWin's title bar (Breeze) has a maximise button for windows that can be maximised, a
# double click on the title maximises, Meta+PgUp is KWin's maximise key and Meta+Up tiles
# to the top half; the window menu's entries and a task bar ask for maximised or
# fullscreen, as a script does.
e2e_wm_maximize_routes() {
    printf '%s\n' titlebar-button titlebar-double-click wm-key super-up request-maximize \
        request-fullscreen
}

# The middle of a window's title bar on the desktop: "X Y".
e2e_kwin_title_middle() {
    local line fx fy fw _fh cy
    line=$(e2e_kwin_window "$1")
    read -r fx fy fw _fh <<<"$(cut -f5 <<<"$line")"
    read -r _ cy _ _ <<<"$(cut -f6 <<<"$line")"
    [ "$cy" -gt "$fy" ] || e2e_fail "window $1 has no title bar"
    echo "$((fx + fw / 2)) $(((fy + cy) / 2))"
}

e2e_wm_maximize() {
    local x y
    case "$1" in
    titlebar-button)
        # Breeze draws the buttons a window's actions allow, and no others.
        if [ "$(e2e_kwin_script "out(byId('$E2E_WID').maximizable)")" != true ]; then
            echo none
            return 0
        fi
        e2e_fail "the main window can be maximised, and its title bar has a maximise button"
        ;;
    titlebar-double-click)
        read -r x y <<<"$(e2e_kwin_title_middle "$E2E_WID")"
        e2e_input move "$x" "$y"
        e2e_input down 1
        e2e_input up 1
        e2e_input down 1
        e2e_input up 1
        ;;
    wm-key) e2e_kwin_keys_to_main super+Page_Up ;;
    super-up) e2e_kwin_keys_to_main super+Up ;;
    request-maximize) e2e_kwin_script "byId('$E2E_WID').setMaximize(true, true);" >/dev/null ;;
    request-fullscreen) e2e_kwin_script "byId('$E2E_WID').fullScreen = true;" >/dev/null ;;
    *) e2e_fail "unknown maximise route $1" ;;
    esac
}

# Keys meant for KWin while the main window has the focus.
e2e_kwin_keys_to_main() {
    e2e_kwin_script "activate(byId('$E2E_WID'));" >/dev/null
    e2e_wait_until 5 "the main window holding the focus" \
        eval '[ "$(e2e_active_window)" = "$E2E_WID" ]'
    e2e_keys "$@"
}

# KWin's title bar has a minimise button only on windows KWin lets the user minimise; for
# the others Meta+PgDown, KWin's minimise key, is the route a user would try.
e2e_wm_minimize() {
    if [ "$(e2e_kwin_script "out(byId('$1').minimizable)")" = true ]; then
        e2e_fail "window $1 can be minimised: find its title-bar button"
    fi
    e2e_kwin_script "activate(byId('$1'));" >/dev/null
    e2e_keys super+Page_Down
}

# What the task bar does for a minimised window.
e2e_wm_unminimize() {
    e2e_kwin_script "var c = byId('$1'); c.minimized = false; activate(c);" \
        >/dev/null
}

e2e_drag_title() {
    local x y step
    read -r x y <<<"$(e2e_kwin_title_middle "$1")"
    e2e_input move "$x" "$y"
    e2e_input down 1
    for step in 1 2 3 4; do
        e2e_input move $((x + $2 * step / 4)) $((y + $3 * step / 4))
    done
    e2e_input up 1
}

e2e_click_window() {
    local x y _w _h
    read -r x y _w _h <<<"$(e2e_window_rect "$1")"
    e2e_input move $((x + $2)) $((y + $3))
    e2e_input down 1
    e2e_input up 1
}

e2e_above() {
    local a b
    a=$(e2e_kwin_window "$1") b=$(e2e_kwin_window "$2")
    [ "$(cut -f2 <<<"$a")" -gt "$(cut -f2 <<<"$b")" ] || return 1
    e2e_rects_overlap "$(cut -f6 <<<"$a")" "$(cut -f6 <<<"$b")"
}
