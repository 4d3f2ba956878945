#!/usr/bin/env bash
# Runs one check of a11y.py ("tree" or "pixels") against the real program in an X server
# and a D-Bus session bus of its own, with the accessibility bus started in that session
# the way a desktop session starts it for a screen reader.
set -euo pipefail
: "${ONDRAVIK:?ONDRAVIK must name the ondravik binary}"
check=${1:?name the check: tree or pixels}
here=$(cd "$(dirname "$0")" && pwd)

if [ "${A11Y_IN_SESSION:-}" != 1 ]; then
    tmp=$(mktemp -d /tmp/ondravik-a11y.XXXXXX)
    xvfb="" wm=""
    cleanup() {
        [ -n "$wm" ] && kill "$wm" 2>/dev/null
        [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
        wait 2>/dev/null || true
        rm -rf "$tmp"
    }
    trap cleanup EXIT
    # Starts Xvfb on a free display and openbox on it. On a heavily loaded machine openbox
    # has now and then failed to open a display Xvfb had just announced; a failed start
    # is reported and made again from scratch, up to three times.
    start_x() {
        : >"$tmp/display"
        Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$tmp/display" 2>"$tmp/xvfb.log" &
        xvfb=$!
        for _ in $(seq 250); do
            [ -s "$tmp/display" ] && break
            sleep 0.02
        done
        [ -s "$tmp/display" ] || { echo "Xvfb did not start: $(cat "$tmp/xvfb.log")" >&2; return 1; }
        export DISPLAY=":$(head -n1 "$tmp/display")"
        # A window manager gives the focus back to the main window when a box or dialog
        # closes, which is what a screen reader then announces. Its files go to a home of
        # its own.
        mkdir -p "$tmp/wm-home"
        HOME=$tmp/wm-home XDG_CONFIG_HOME=$tmp/wm-home/.config XDG_CACHE_HOME=$tmp/wm-home/.cache \
            DBUS_SESSION_BUS_ADDRESS=disabled: openbox >"$tmp/openbox.log" 2>&1 &
        wm=$!
        for _ in $(seq 250); do
            wm_running && break
            kill -0 "$wm" 2>/dev/null || break
            sleep 0.02
        done
        wm_running || {
            echo "openbox did not start on $DISPLAY: $(cat "$tmp/openbox.log" "$tmp/xvfb.log")" >&2
            return 1
        }
    }
    wm_running() {
        timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
    }
    for attempt in 1 2 3; do
        start_x && break
        kill "$wm" "$xvfb" 2>/dev/null || true
        wait 2>/dev/null || true
        wm="" xvfb=""
        [ "$attempt" -lt 3 ] || { echo "FAIL: no X session with openbox after 3 tries" >&2; exit 1; }
    done
    export A11Y_TMP=$tmp A11Y_IN_SESSION=1
    # Nothing from the user running the tests: a fresh home and runtime folder.
    export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_CACHE_HOME=$tmp/home/.cache \
        XDG_DATA_HOME=$tmp/home/.local/share XDG_RUNTIME_DIR=$tmp/runtime
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON
    dbus-run-session -- bash "$0" "$check"
    exit
fi

# Inside the session bus. The launcher's own bus is the accessibility bus; its registry
# is started on demand there. Asking org.a11y.Bus itself would activate a second launcher
# from its service file, so the wait asks the session bus whether the name has an owner.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$A11Y_TMP/launcher.log" 2>&1 &
launcher=$!
trap 'kill $launcher 2>/dev/null; wait 2>/dev/null || true' EXIT
bus_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
for _ in $(seq 1000); do
    bus_up && break
    sleep 0.02
done
bus_up || { echo "FAIL: the accessibility bus did not start: $(cat "$A11Y_TMP/launcher.log")" >&2; exit 1; }
/usr/bin/python3 "$here/a11y.py" "$check"
