# Both style sheets rendered by real browsers. The program, under X, gets seven distinct
# codes; Generate and Copy give the classic block, the output area's context-menu
# item the modern style sheet. A test page links the modern one and overflows both ways;
# it holds a scrolling box, and a frame whose page carries the classic block. Chromium
# and Firefox each show it as a normal window (headless, neither draws scroll bars), and
# the screenshot must show:
#   Chromium: the track colour; on a row across the thumb at the right edge 3dlight,
#             highlight, face, shadow, darkshadow; the arrow colour in all four buttons;
#             face and track on the box's scroll bar;
#   Firefox:  face and track on the page's and the box's scroll bars;
#   both:     none of the seven colours on the scroll bars of the classic page.
# Sessions: bare
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/context_menu.sh"
for browser in chromium firefox-esr; do
    command -v "$browser" >/dev/null || e2e_fail "$browser is not installed"
done

FACE=C04010 ARROW=123456 HLIGHT=F0E0D0 LIGHT3D=3040F0 SHADOW=A0B0C0 DSHADOW=602080
TRACK=11AA22
ALL="$FACE $ARROW $HLIGHT $LIGHT3D $SHADOW $DSHADOW $TRACK"

# --- The two outputs, from the real program ---------------------------------------
e2e_start
e2e_type_codes $FACE $ARROW $HLIGHT $LIGHT3D $SHADOW $DSHADOW $TRACK
e2e_wait_pixel 50 250 "$FACE" "the face in the picture after typing"
e2e_wait_pixel 50 120 "$TRACK" "the track in the picture after typing"
e2e_press Generate
e2e_press Copy
www="$E2E_TMP/www"
mkdir -p "$www"
e2e_startup_block | sed -e "s/^\(scrollbar-face-color:#\)[0-9A-F]*/\1$FACE/" \
    -e "s/^\(scrollbar-arrow-color:#\)[0-9A-F]*/\1$ARROW/" \
    -e "s/^\(scrollbar-highlight-color:#\)[0-9A-F]*/\1$HLIGHT/" \
    -e "s/^\(scrollbar-3dlight-color:#\)[0-9A-F]*/\1$LIGHT3D/" \
    -e "s/^\(scrollbar-shadow-color:#\)[0-9A-F]*/\1$SHADOW/" \
    -e "s/^\(scrollbar-darkshadow-color:#\)[0-9A-F]*/\1$DSHADOW/" \
    -e "s/^\(scrollbar-track-color:#\)[0-9A-F]*/\1$TRACK/" >"$www/classic.txt"
e2e_wait_clipboard -f "$www/classic.txt"
e2e_choose_modern_css click
e2e_wait_clipboard_change "$www/classic.txt" >"$www/modern.css"
grep -q "scrollbar-color: #$FACE #$TRACK;" "$www/modern.css" || e2e_fail "modern style sheet: $(cat "$www/modern.css")"
e2e_close_box
e2e_expect_exit 0

# --- The pages ----------------------------------------------------------------------
# Fixed 4 x 4 markers show where the page's viewport starts (magenta, top left) and ends
# (cyan, bottom right) and that the framed page has been drawn (yellow).
cat >"$www/modern.html" <<'PAGE'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><link rel="stylesheet" href="modern.css">
<style>body { margin: 0; background: #FFFFFF; } .mark { position: fixed; width: 4px; height: 4px; }</style>
</head><body>
<div class="mark" style="left: 0; top: 0; background: #FF00FF"></div>
<div class="mark" style="right: 0; bottom: 0; background: #00FFFF"></div>
<div style="position: fixed; left: 300px; top: 40px; width: 140px; height: 140px; overflow: scroll">
<div style="width: 600px; height: 300px"></div></div>
<iframe src="classic.html" style="position: fixed; left: 40px; top: 40px; width: 200px; height: 150px; border: 0"></iframe>
<div style="width: 3000px; height: 3000px"></div>
</body></html>
PAGE
{
    printf '<html><head><meta charset="utf-8">\n'
    cat "$www/classic.txt"
    printf '</head><body style="margin: 0; background: #FFFFFF">\n'
    printf '<div style="position: fixed; left: 0; top: 0; width: 4px; height: 4px; background: #FFFF00"></div>\n'
    printf '<div style="width: 1000px; height: 1000px"></div></body></html>\n'
} >"$www/classic.html"

source "$(dirname "$0")/browser.sh"

failures=()
expect_pixel() { # what x y colour
    local got
    got=$(colours "1x1+$2+$3")
    got=${got// /}
    [ "$got" = "$4" ] || failures+=("$1 at ($2,$3): $got, expected $4")
}
expect_some() { # what geometry colour minimum
    local n
    n=$(count_in "$2" "$3")
    [ "$n" -ge "$4" ] || failures+=("$1: $n pixels of $3 in $2, expected at least $4")
}
expect_none_of_ours() { # what geometry
    local c n
    for c in $ALL; do
        n=$(count_in "$2" "$c")
        [ "$n" -eq 0 ] || failures+=("$1: $n pixels of $c in $2")
    done
}
# Once the page is up, checks screenshots until one passes (a late frame may still bring
# the scroll bars) or 10 s have passed; the failures of the last one stay for report.
check_until_passed() {
    local deadline=$((SECONDS + 10))
    wait_page "$1"
    while :; do
        failures=()
        "$2"
        ((${#failures[@]} == 0)) || [ "$SECONDS" -ge "$deadline" ] && return 0
        sleep 0.3
        import -window root "$shot" 2>/dev/null || true
    done
}
# E2E_KEEP_SHOTS names a folder that receives each browser's screenshot.
report() {
    [ -n "${E2E_KEEP_SHOTS:-}" ] && cp "$shot" "$E2E_KEEP_SHOTS/$1.png"
    if ((${#failures[@]})); then
        printf '%s\n' "${failures[@]}" >&2
        e2e_fail "$1: ${#failures[@]} checks failed"
    fi
}

# The classic page in the frame: its vertical scroll bar lies in the frame's right 16
# columns, drawn (not the page's white) but in none of the seven colours.
check_classic() {
    local band="16x150+$((left + 40 + 200 - 16))+$((top + 40))" drawn
    expect_none_of_ours "$1 classic frame" "$band"
    drawn=$((16 * 150 - $(count_in "$band" FFFFFF)))
    [ "$drawn" -ge 100 ] || failures+=("$1 classic frame: no scroll bar drawn ($drawn pixels)")
}

url="file://$www/modern.html"

start_chromium "$url"
check_chromium() {
    # The row across the thumb: the thumb begins below the 16-pixel up button.
    local row expected_row box_bar
    row=$(colours "16x1+$((right + 1))+$((top + 24))")
    expected_row="$LIGHT3D $HLIGHT$(printf " $FACE%.0s" $(seq 12)) $SHADOW $DSHADOW "
    [ "$row" = "$expected_row" ] || failures+=("thumb row: $row, expected $expected_row")
    expect_pixel "track" $((right + 8)) $((top + 200)) "$TRACK"
    expect_pixel "up arrow" $((right + 8)) $((top + 8)) "$ARROW"
    expect_pixel "down arrow" $((right + 8)) $((bottom - 7)) "$ARROW"
    expect_pixel "left arrow" $((left + 8)) $((bottom + 8)) "$ARROW"
    expect_pixel "right arrow" $((right - 7)) $((bottom + 8)) "$ARROW"
    box_bar="16x124+$((left + 300 + 140 - 16))+$((top + 40))"
    expect_some "box's thumb" "$box_bar" "$FACE" 100
    expect_some "box's track" "$box_bar" "$TRACK" 100
    check_classic Chromium
}
check_until_passed Chromium check_chromium
report Chromium
echo "Chromium ($(chromium --version 2>/dev/null)): thumb row $(colours "16x1+$((right + 1))+$((top + 24))"); arrows, track, box, classic frame as expected"
stop_browser

# Firefox: a fresh profile in kiosk mode (no toolbars), classic scroll bars instead of
# overlay ones that hide while the pointer is away.
mkdir -p "$profiles/firefox"
cat >"$profiles/firefox/user.js" <<'PREFS'
user_pref("widget.gtk.overlay-scrollbars.enabled", false);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
PREFS
start_browser firefox-esr --kiosk -profile "$profiles/firefox" -no-remote "$url"
check_firefox() {
    local bar box_bar
    bar="12x$((bottom - top - 40))+$((right + 1))+$((top + 20))"
    expect_some "page's thumb" "$bar" "$FACE" 20
    expect_some "page's track" "$bar" "$TRACK" 100
    box_bar="12x124+$((left + 300 + 140 - 12))+$((top + 40))"
    expect_some "box's thumb" "$box_bar" "$FACE" 10
    expect_some "box's track" "$box_bar" "$TRACK" 50
    check_classic Firefox
}
check_until_passed Firefox check_firefox
report Firefox
echo "Firefox ($(firefox-esr --version 2>/dev/null)): face and track on the page and the box; classic frame as expected"
stop_browser

echo "browsers: passed"
