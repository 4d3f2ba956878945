# The servers a test session starts for itself, shared by the end-to-end, accessibility and
# Orca tests (sourced): a private Xvfb display, a window manager known to manage windows on
# it, and a PulseAudio server whose only output is a null sink. Each function returns
# non-zero with a message on stderr when its server does not come up within its bound;
# the caller fails the test with it.

SERVERS_XVFB_PID="" SERVERS_WM_PID="" SERVERS_PULSE_PID=""

# Ends the servers started here (each only if it was started); never fails, so an exit
# trap goes on with its clean-up.
servers_stop() {
    local pid
    for pid in "$SERVERS_PULSE_PID" "$SERVERS_WM_PID" "$SERVERS_XVFB_PID"; do
        [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    done
}

# Nothing from the user running the tests: a fresh home under the folder given, with its
# XDG folders inside it and a private runtime folder (mode 0700, as a login makes it).
servers_fresh_home() {
    export HOME=$1/home XDG_CONFIG_HOME=$1/home/.config XDG_CACHE_HOME=$1/home/.cache \
        XDG_DATA_HOME=$1/home/.local/share XDG_RUNTIME_DIR=$1/runtime
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}

# Starts Xvfb with the screen given (WxHxDEPTH), its messages going to LOG; exports
# DISPLAY and sets SERVERS_XVFB_PID.
#
# Servers that choose their own display number (the Xwayland of GNOME Shell or KWin in a
# test running beside this one) count up from :0 and keep off a number whose lock file
# names a live server. Xvfb's -displayfd writes no lock file, so such a server could take
# the number of a running Xvfb, and a client of the test would then reach the wrong
# server. So the number comes from a range far above theirs, given explicitly, which makes
# Xvfb take the lock file; of two servers started on one number, the second ends at once
# and the next number is tried.
servers_start_xvfb() {
    local screen=$1 log=$2 n pid
    n=$((100 + RANDOM % 800))
    for _ in $(seq 40); do
        n=$((n >= 899 ? 100 : n + 1))
        [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 "$screen" -nolisten tcp -noreset 2>"$log" &
        SERVERS_XVFB_PID=$!
        local deadline=$((SECONDS + 20))
        while kill -0 "$SERVERS_XVFB_PID" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
            # Ready once the lock is ours and the server answers.
            pid=""
            read -r pid 2>/dev/null <"/tmp/.X$n-lock" || true
            if [ "$pid" = "$SERVERS_XVFB_PID" ] && timeout 10 xdpyinfo -display ":$n" >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            sleep 0.02
        done
        kill "$SERVERS_XVFB_PID" 2>/dev/null
        wait "$SERVERS_XVFB_PID" 2>/dev/null
    done
    SERVERS_XVFB_PID=""
    echo "Xvfb did not start on a display of its own: $(tail -n3 "$log")" >&2
    return 1
}

# Starts a window manager (COMMAND with its arguments) on DISPLAY with a home of its own,
# HOME, where it keeps its logs and settings (wm.log holds what it prints); sets
# SERVERS_WM_PID and waits until it manages windows: it has announced itself on the root
# window and has put a window of the test's own into a frame. The announcement alone comes
# before openbox handles new windows, and a window mapped then stays unframed on the root.
# E2E_X11 names the e2e-x11 tool.
servers_start_wm() {
    local home=$1 deadline=$((SECONDS + 20))
    shift
    mkdir -p "$home"
    env HOME="$home" XDG_CACHE_HOME="$home/.cache" XDG_CONFIG_HOME="$home/.config" \
        "$@" >"$home/wm.log" 2>&1 &
    SERVERS_WM_PID=$!
    until "$E2E_X11" wm; do
        if ! kill -0 "$SERVERS_WM_PID" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
            echo "the window manager did not start on $DISPLAY: $(tail -n5 "$home/wm.log")" >&2
            return 1
        fi
        sleep 0.02
    done
    "$E2E_X11" framed || {
        echo "the window manager on $DISPLAY frames no window: $(tail -n5 "$home/wm.log")" >&2
        return 1
    }
}

# The display of the screen-reader tests: Xvfb with openbox, which gives the focus back to
# the main window when a box or dialog closes (what a screen reader then announces); their
# files under DIR. Prints what failed.
servers_start_openbox_display() {
    servers_start_xvfb 1280x1024x24 "$1/xvfb.log" &&
        servers_start_wm "$1/wm-home" env DBUS_SESSION_BUS_ADDRESS=disabled: openbox
}

# Starts PulseAudio with one null sink, SINK, its socket and files under DIR; exports
# PULSE_SERVER for the clients of the test, sets SERVERS_PULSE_PID and waits until it
# answers.
servers_start_pulse() {
    local dir=$1 sink=$2 deadline=$((SECONDS + 20))
    mkdir -p "$dir"
    env HOME="$dir" XDG_RUNTIME_DIR="$dir" XDG_CONFIG_HOME="$dir" DBUS_SESSION_BUS_ADDRESS=disabled: \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --use-pid-file=no \
        -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
        -L "module-null-sink sink_name=$sink" >"$dir/pulse.log" 2>&1 &
    SERVERS_PULSE_PID=$!
    export PULSE_SERVER="unix:$dir/native"
    until pactl info >/dev/null 2>&1; do
        if ! kill -0 "$SERVERS_PULSE_PID" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
            echo "PulseAudio did not start: $(tail -n5 "$dir/pulse.log")" >&2
            return 1
        fi
        sleep 0.02
    done
}
