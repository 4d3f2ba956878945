# The first click after start-up lands where it was made, also when it is the click that
# activates the window (desktops that do not hand a new window the focus leave that to the
# user's click): a click into the output area leaves the focus there, a click into a field
# (the first one, which has the focus before any click, or another) leaves the caret where
# the click put it. Each case starts the program anew in the same session; the window is
# not activated by the test (on a bare X server, where nothing activates a window, the
# test gives it the focus first).
# Sessions: bare openbox sway xfwm4 kwin gnome
source "$(dirname "$0")/lib.sh"
export E2E_ACTIVATE=click

# Where the first click goes (x y), the keys typed then, and the clipboard expected after
# the copy that follows: the output area's own text, or the CSS line of the field's part.
# Letters beyond F are refused by every field, so they land only in the output area; a
# field whose whole text was selected again after the click would lose it to the
# BackSpace, and Generate would report it incomplete instead.
cases=(
    "200 300 x,y,z output"       # the output area
    "280 42 BackSpace,5 arrow"   # the arrow's field, right of its text: caret at the end
    "280 18 BackSpace,5 face"    # the face's field, the first one
)
first=1
for c in "${cases[@]}"; do
    read -r x y keys what <<<"$c"
    if [ "$first" = 1 ]; then e2e_start; else e2e_launch; fi
    first=0
    e2e_click "$x" "$y"
    e2e_wait_focus_window Ondravik
    IFS=, read -r -a keys <<<"$keys"
    e2e_keys "${keys[@]}"
    if [ "$what" = output ]; then
        e2e_keys ctrl+a ctrl+c
        e2e_wait_clipboard "xyz"
    else
        e2e_press Generate
        e2e_press Copy
        _e2e_css_line_is() {
            e2e_clipboard 2>/dev/null | tr -d '\r' | grep -qx "scrollbar-$1-color:#$2;"
        }
        case $what in
        arrow) want=000005 ;;
        face) want=C0C0C5 ;;
        esac
        e2e_wait_until "$E2E_WAIT" "the first click's caret in the $what field: #$want in the CSS" \
            _e2e_css_line_is "$what" "$want"
    fi
    e2e_press Exit
    e2e_expect_exit 0
done
echo "first_click: passed"
