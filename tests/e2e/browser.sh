# Steps shared by the tests that render pages in real browsers under X (sourced after
# lib.sh): starting and stopping a browser with everything it starts, screenshots of the
# whole screen and their colours, and the wait for a page marked by three fixed 4 x 4
# squares: magenta at the viewport's top left, cyan at its bottom right, yellow once the
# page (a framed one, where there is a frame) has been drawn.

# What a browser starts is found by PID: the process started, its descendants, and the
# processes that left its process group (Chromium's crash handler) but carry this
# variable in their environment or their profile's folder on their command line.
# (Chromium overwrites the environment block of some of its processes, hence all three.)
run_id="ondravik-e2e-$$-$RANDOM"
profiles="$E2E_TMP/profiles"
browser_pids() {
    local roots
    roots=$(
        [ -n "$browser_pid" ] && echo "$browser_pid"
        grep -lsz "^ONDRAVIK_BROWSER_RUN=$run_id\$" /proc/[0-9]*/environ | cut -d/ -f3
        grep -lsF "$profiles/" /proc/[0-9]*/cmdline | cut -d/ -f3
        true
    )
    ps -eo pid=,ppid=,stat= | awk -v roots="$roots" -v self=$$ '
        BEGIN { n = split(roots, r, "\n"); for (i = 1; i <= n; i++) if (r[i] != self) mine[r[i]] = 1 }
        $3 !~ /^Z/ { parent[$1] = $2 }
        END {
            do {
                grown = 0
                for (p in parent) if (!(p in mine) && (parent[p] in mine)) { mine[p] = 1; grown = 1 }
            } while (grown)
            for (p in mine) if (p in parent) print p
        }'
}
stop_browser() {
    local pids started=$browser_pid
    pids=$(browser_pids)
    [ -z "$pids" ] || kill $pids 2>/dev/null || true
    for _ in $(seq 100); do
        pids=$(browser_pids)
        [ -z "$pids" ] && break
        sleep 0.05
    done
    [ -z "$pids" ] || kill -KILL $pids 2>/dev/null || true
    browser_pid=""
    [ -z "$started" ] || wait "$started" 2>/dev/null || true
}
browser_pid=""
previous_exit=$(trap -p EXIT | sed -E "s/^trap -- '(.*)' EXIT$/\1/")
trap "stop_browser; $previous_exit" EXIT

# A home of its own keeps everything a browser writes (crash reports included) in the
# profiles' folder.
start_browser() {
    mkdir -p "$profiles/home"
    env ONDRAVIK_BROWSER_RUN="$run_id" HOME="$profiles/home" DBUS_SESSION_BUS_ADDRESS=disabled: \
        MOZ_CRASHREPORTER_DISABLE=1 "$@" >>"$E2E_TMP/browser.log" 2>&1 &
    browser_pid=$!
}

shot="$E2E_TMP/browser.png"
# Bounding box "W H X Y" of the pixels of one colour in the screenshot.
box_of() {
    convert "$shot" -fill black +opaque "#$1" -fill white -opaque "#$1" -format '%@' info: |
        sed -E 's/^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$/\1 \2 \3 \4/'
}
# Colours (RRGGBB) of a rectangle of the screenshot, row by row.
colours() {
    convert "$shot" -crop "$1" +repage -depth 8 txt:- | sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p' |
        tr '\n' ' '
}
count_in() { colours "$1" | tr ' ' '\n' | grep -c "^$2\$" || true; }

# Takes screenshots until the three markers are drawn; sets the viewport's corners
# (left, top, right, bottom: the last pixels inside, scroll bars outside).
wait_page() {
    local name=$1 tl br frame deadline=$((SECONDS + 40))
    while [ "$SECONDS" -lt "$deadline" ]; do
        import -window root "$shot" 2>/dev/null || true
        tl=$(box_of FF00FF) br=$(box_of 00FFFF) frame=$(box_of FFFF00)
        case "$tl|$br|$frame" in
        "4 4 "*"|4 4 "*"|4 4 "*)
            read -r _ _ left top <<<"$tl"
            read -r _ _ right bottom <<<"$br"
            right=$((right + 3)) bottom=$((bottom + 3))
            return 0
            ;;
        esac
        sleep 0.2
    done
    [ -n "${E2E_KEEP_SHOTS:-}" ] && cp "$shot" "$E2E_KEEP_SHOTS/$name.png"
    e2e_fail "$name did not show the page: $(tail -5 "$E2E_TMP/browser.log")"
}

# Chromium in a window of its own showing one page, as an app (no toolbars): a fresh
# profile; --test-type drops the bar about an unsupported flag (root needs --no-sandbox).
start_chromium() {
    local sandbox=()
    [ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
    start_browser chromium "${sandbox[@]}" --test-type --no-first-run --no-default-browser-check \
        --user-data-dir="$profiles/chromium" --window-position=0,0 --window-size=480,400 \
        --app="$1"
}
