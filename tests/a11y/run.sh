#!/usr/bin/env bash
# Runs one check of a11y.py ("tree" or "pixels") against the real program in an X server
# and a D-Bus session bus of its own, with the accessibility bus started in that session
# the way a desktop session starts it for a screen reader.
set -euo pipefail
: "${ONDRAVIK:?ONDRAVIK must name the ondravik binary}"
check=${1:?name the check: tree or pixels}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/servers.sh"

if [ "${A11Y_IN_SESSION:-}" != 1 ]; then
    tmp=$(mktemp -d /tmp/ondravik-a11y.XXXXXX)
    cleanup() {
        servers_stop
        wait 2>/dev/null || true
        rm -rf "$tmp"
    }
    trap cleanup EXIT
    export E2E_X11=${E2E_TOOLS:?E2E_TOOLS must name the folder of the end-to-end tools}/e2e-x11
    servers_start_openbox_display "$tmp" || { echo "FAIL: no X display with openbox" >&2; exit 1; }
    export A11Y_TMP=$tmp A11Y_IN_SESSION=1
    servers_fresh_home "$tmp"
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
