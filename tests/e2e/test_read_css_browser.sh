# The reader against what Chromium paints. A handful of ::-webkit-scrollbar sheets (the
# program's own modern style sheet, a bevel of borders, one of inset shadows with spread,
# one mixing both with an arrow picture) each colour a page's scroll bar in Chromium under
# X. On the screenshot, a row across the thumb gives its two outer rings on either long
# side and its face, a point below it the track, a point in the up button the arrow; the
# reader (tools/sheetcolors, built from the program's own reader) must return exactly those
# colours, and nothing for an arrow a sheet does not draw.
# Sessions: bare
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/context_menu.sh"
command -v chromium >/dev/null || e2e_fail "chromium is not installed"
reader=$E2E_TOOLS/sheetcolors
[ -x "$reader" ] || e2e_fail "$reader is not built"

www="$E2E_TMP/www"
mkdir -p "$www"

# --- The program's own sheet, for seven distinct codes --------------------------------
e2e_start
e2e_type_codes C04010 123456 F0E0D0 3040F0 A0B0C0 602080 11AA22
e2e_wait_pixel 50 120 11AA22 "the track in the picture after typing"
e2e_startup_block >"$www/startup.txt"
e2e_press Generate
e2e_press Copy
e2e_wait_clipboard_change "$www/startup.txt" >/dev/null
e2e_clipboard >"$www/classic.txt"
e2e_choose_modern_css click
e2e_wait_clipboard_change "$www/classic.txt" >"$www/ours.css"
e2e_close_box
e2e_expect_exit 0

# --- Other sheets ----------------------------------------------------------------------
cat >"$www/borders.css" <<'CSS'
::-webkit-scrollbar { width: 16px; background: #223344; }
::-webkit-scrollbar-thumb { background: #B0B0B0; border: 2px solid; border-color: #FAFAFA #1A1A1A #2A2A2A #EAEAEA; }
CSS
cat >"$www/shadows.css" <<'CSS'
::-webkit-scrollbar { width: 16px; background: #335577; }
::-webkit-scrollbar-thumb {
  background-color: #C8C8C8;
  box-shadow: inset 0 0 0 1px #0F0F0F, inset 1px 0 0 1px #F5F5F5, inset -1px 0 0 1px #7F7F7F;
}
CSS
cat >"$www/mixed.css" <<'CSS'
::-webkit-scrollbar { width: 16px; height: 16px; background: #446688; }
::-webkit-scrollbar-button:single-button { display: block; width: 16px; height: 16px; }
::-webkit-scrollbar-thumb, ::-webkit-scrollbar-button {
  background: #A8A8A8;
  border: 1px solid;
  border-color: #E8E8E8 #181818 #181818 #E0E0E0;
  box-shadow: inset 2px 0 #D0D0D0, inset -2px 0 #505050;
}
::-webkit-scrollbar-button {
  background-image: url("data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg' width='6' height='6'><rect width='6' height='6' fill='%23AA1177'/></svg>");
  background-repeat: no-repeat;
  background-position: center;
}
::-webkit-scrollbar-thumb:hover { background: #00FF00; }
CSS

# --- Chromium, in the same X server -----------------------------------------------
source "$(dirname "$0")/browser.sh"

# What Chromium paints on the page's vertical scroll bar, in the reader's order. The bar
# lies right of the viewport; the thumb starts below the up button where the sheet has
# buttons.
painted() {
    local x=$((right + 1)) buttons=$1 thumb_row track_row face l1 l2 r2 r1 arrow=-
    thumb_row=$((top + buttons + 10))
    track_row=$((bottom - buttons - 10))
    read -r l1 l2 <<<"$(colours "2x1+$x+$thumb_row")"
    read -r r2 r1 <<<"$(colours "2x1+$((x + 14))+$thumb_row")"
    face=$(colours "1x1+$((x + 8))+$thumb_row")
    [ "$buttons" -gt 0 ] && arrow=$(colours "1x1+$((x + 8))+$((top + 9))")
    echo "$face $arrow $l2 $l1 $r2 $r1 $(colours "1x1+$((x + 8))+$track_row")" | tr -s ' ' | sed 's/ *$//'
}

checked=()
for sheet in ours borders shadows mixed; do
    cat >"$www/$sheet.html" <<PAGE
<!DOCTYPE html>
<html><head><meta charset="utf-8"><link rel="stylesheet" href="$sheet.css">
<style>body { margin: 0; background: #FFFFFF; } .mark { position: fixed; width: 4px; height: 4px; }</style>
</head><body>
<div class="mark" style="left: 0; top: 0; background: #FF00FF"></div>
<div class="mark" style="left: 8px; top: 0; background: #FFFF00"></div>
<div class="mark" style="right: 0; bottom: 0; background: #00FFFF"></div>
<div style="height: 3000px"></div>
</body></html>
PAGE
    buttons=0
    grep -q 'scrollbar-button:single-button' "$www/$sheet.css" && buttons=16
    read_codes=$("$reader" "$www/$sheet.css")
    start_chromium "file://$www/$sheet.html"
    wait_page "$sheet"
    # A late frame may still bring the scroll bar: screenshots until they agree, 10 s.
    deadline=$((SECONDS + 10))
    while got=$(painted "$buttons") && [ "$got" != "$read_codes" ] && [ "$SECONDS" -lt "$deadline" ]; do
        sleep 0.3
        import -window root "$shot" 2>/dev/null || true
    done
    [ -n "${E2E_KEEP_SHOTS:-}" ] && cp "$shot" "$E2E_KEEP_SHOTS/read-$sheet.png"
    stop_browser
    [ "$got" = "$read_codes" ] ||
        e2e_fail "$sheet: Chromium paints (face arrow highlight 3dlight shadow darkshadow track) '$got', the reader reads '$read_codes'"
    checked+=("$sheet: $got")
done
printf '%s\n' "${checked[@]}"
echo "Chromium $(chromium --version 2>/dev/null)"
echo "read_css_browser: passed"
