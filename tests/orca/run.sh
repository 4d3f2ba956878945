#!/usr/bin/env bash
# Runs tests/orca/heard.py against the real program with the Orca screen reader speaking:
# an X server with openbox, a D-Bus session of their own with the accessibility bus, a
# private PulseAudio server whose only sink is a null sink, speech-dispatcher with
# espeak-ng, and Orca, all in Chinese as a user of the program would have them.
set -euo pipefail
: "${ONDRAVIK:?ONDRAVIK must name the ondravik binary}"
: "${ORCA_LOCALES:?ORCA_LOCALES must name a folder for the compiled zh_CN.UTF-8 locale}"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/servers.sh"
command -v orca >/dev/null && command -v speech-dispatcher >/dev/null || {
    echo "SKIP [orca]: Orca or speech-dispatcher is not installed (scripts/setup.sh installs them)"
    exit 77
}

if [ "${ORCA_IN_SESSION:-}" != 1 ]; then
    tmp=$(mktemp -d /tmp/ondravik-orca.XXXXXX)
    cleanup() {
        servers_stop
        wait 2>/dev/null || true
        [ -n "${ORCA_KEEP:-}" ] || rm -rf "$tmp"
    }
    trap cleanup EXIT

    # Debian's machines often lack the Chinese locale, and the test installs nothing: it
    # compiles the locale once into the build tree and points LOCPATH there.
    if [ ! -e "$ORCA_LOCALES/zh_CN.UTF-8/LC_CTYPE" ]; then
        mkdir -p "$ORCA_LOCALES"
        staging=$(mktemp -d "$ORCA_LOCALES/.new.XXXXXX")
        localedef -i zh_CN -f UTF-8 "$staging/zh_CN.UTF-8" 2>"$tmp/localedef.log" || {
            echo "FAIL: cannot compile the zh_CN.UTF-8 locale: $(cat "$tmp/localedef.log")" >&2
            exit 1
        }
        # Another run may have finished first; either copy is the same.
        mv -T "$staging/zh_CN.UTF-8" "$ORCA_LOCALES/zh_CN.UTF-8" 2>/dev/null || true
        rm -rf "$staging"
    fi

    export E2E_X11=${E2E_TOOLS:?E2E_TOOLS must name the folder of the end-to-end tools}/e2e-x11
    servers_start_openbox_display "$tmp" || { echo "FAIL: no X display with openbox" >&2; exit 1; }
    export ORCA_TMP=$tmp ORCA_IN_SESSION=1
    servers_fresh_home "$tmp"
    # Nothing tells Qt to turn its accessibility on: it does so because a screen reader
    # runs. The whole session speaks Chinese: Orca, speech-dispatcher and the program.
    unset LC_ALL LC_MESSAGES DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS \
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY
    env LOCPATH="$ORCA_LOCALES" LANG=zh_CN.UTF-8 LANGUAGE=zh_CN dbus-run-session -- bash "$0" "$@"
    exit
fi

# Inside the session bus.
pids=()
# Everything started here ends with the session; Orca sometimes ignores SIGTERM while it
# is shutting down, so what is still there after 5 s is killed.
stop_all() {
    local p
    exec 2>/dev/null # the shell's notes on the jobs it ends
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for _ in $(seq 100); do
        local alive=0
        for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && alive=1; done
        [ "$alive" = 0 ] && break
        sleep 0.05
    done
    for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap stop_all EXIT
wait_for() { # SECONDS WHAT COMMAND...: polls the command until it succeeds
    local seconds=$1 what=$2
    shift 2
    local end=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$end" ] || { echo "FAIL: timed out waiting for $what" >&2; exit 1; }
        sleep 0.05
    done
}

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$ORCA_TMP/launcher.log" 2>&1 &
pids+=($!)
has_owner() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q 'boolean true'
}
wait_for 10 "the accessibility bus" has_owner org.a11y.Bus

servers_start_pulse "$ORCA_TMP/pulse" speech || { echo "FAIL: no sound server" >&2; exit 1; }
pids+=("$SERVERS_PULSE_PID")

# speech-dispatcher in the foreground, never timing out; Orca finds it by its socket in
# XDG_RUNTIME_DIR.
speech-dispatcher -s -t 0 -l 2 -L "$ORCA_TMP/speechd-logs" >"$ORCA_TMP/speechd.log" 2>&1 &
pids+=($!)
wait_for 10 "speech-dispatcher" test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock"

: >"$ORCA_TMP/speech"
/usr/bin/python3 "$here/start_orca.py" "$ORCA_TMP/speech" "$ORCA_TMP/orca-prefs" \
    >"$ORCA_TMP/orca.log" 2>&1 &
pids+=($!)
export ORCA_SPEECH=$ORCA_TMP/speech
/usr/bin/python3 "$here/heard.py"
