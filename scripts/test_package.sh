#!/usr/bin/env bash
# The package test: builds the Release program (build/release, as scripts/run.sh does),
# packs it as a .deb with CPack and checks what a user gets from it:
#   - the files of `cmake --install`: program, desktop entry (desktop-file-validate),
#     hicolor icons of the right sizes, AppStream metadata (appstreamcli validate);
#   - the package's control data: computed shared-library dependencies and the font;
#   - the hardening of the shipped binary (PIE, RELRO, BIND_NOW, stack protector), read
#     back with readelf, and its sources compiled optimised with _FORTIFY_SOURCE=2;
#   - then installs the .deb, starts /usr/bin/ondravik in a private Xvfb, generates the
#     CSS, takes a screenshot (build/release/window.png, the README's picture), ends it
#     with the Exit button and removes the package again.
# Installing needs root or password-less sudo. Run by scripts/test.sh after the suites.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/release

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null || fail "installing the package needs root or password-less sudo"
    sudo="sudo -n"
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build"
rm -f "$build"/ondravik_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/ondravik_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
echo "package: $(basename "$deb")"

stage=$(mktemp -d /tmp/ondravik-package.XXXXXX)
installed=""
cleanup() {
    if [ -n "$installed" ]; then
        $sudo dpkg -r ondravik >/dev/null || echo "could not remove the package" >&2
    fi
    rm -rf "$stage"
}
trap cleanup EXIT

# --- The installed files --------------------------------------------------------------
cmake --install "$build" --prefix "$stage/usr" >/dev/null
share=$stage/usr/share
for f in bin/ondravik share/applications/ondravik.desktop \
    share/metainfo/org.example.ondravik.metainfo.xml; do
    [ -f "$stage/usr/$f" ] || fail "cmake --install did not install $f"
done
for size in 32 64 128; do
    icon=$share/icons/hicolor/${size}x${size}/apps/ondravik.png
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] ||
        fail "the ${size}x${size} icon is $(identify -format '%wx%h' "$icon")"
done
desktop-file-validate "$share/applications/ondravik.desktop" || fail "desktop entry"
appstreamcli validate --no-net --pedantic "$share/metainfo/org.example.ondravik.metainfo.xml" ||
    fail "AppStream metadata"

# --- The package ----------------------------------------------------------------------
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
depends_names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
# The packages of the libraries the program loads, as dpkg knows them here (their names
# differ between releases: Debian 13's Qt core library is libqt6core6t64), and what it
# needs beside them.
library_package() {
    local path candidate owner
    path=$(ldd "$build/src/ondravik" | awk -v name="$1" '$1 == name { print $3 }')
    [ -n "$path" ] || fail "the program does not load $1"
    # dpkg lists a library under /lib or /usr/lib, depending on the release.
    for candidate in "$path" "/usr${path#/usr}" "${path#/usr}" "$(realpath "$path")"; do
        owner=$(dpkg -S "$candidate" 2>/dev/null | head -n1) && [ -n "$owner" ] && break
    done
    [ -n "$owner" ] || fail "no package holds $path"
    echo "${owner%%:*}"
}
needed=(fonts-arphic-uming qt6-translations-l10n)
for library in libc.so.6 libstdc++.so.6 libQt6Widgets.so.6 libQt6Gui.so.6 libQt6Core.so.6; do
    needed+=("$(library_package "$library")")
done
for package in "${needed[@]}"; do
    grep -qxF "$package" <<<"$depends_names" || fail "Depends lacks $package"
done
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/ondravik ./usr/share/applications/ondravik.desktop \
    ./usr/share/icons/hicolor/32x32/apps/ondravik.png \
    ./usr/share/icons/hicolor/64x64/apps/ondravik.png \
    ./usr/share/icons/hicolor/128x128/apps/ondravik.png \
    ./usr/share/metainfo/org.example.ondravik.metainfo.xml; do
    grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
done

# --- Hardening of the packaged binary ---------------------------------------------------
dpkg-deb -x "$deb" "$stage/deb"
binary=$stage/deb/usr/bin/ondravik
header=$(readelf -h "$binary")
dynamic=$(readelf -d "$binary")
segments=$(readelf -lW "$binary")
symbols=$(readelf --dyn-syms -W "$binary")
grep -q 'Type: *DYN' <<<"$header" && grep -q 'FLAGS_1.*PIE' <<<"$dynamic" ||
    fail "not a position-independent executable"
grep -q 'GNU_RELRO' <<<"$segments" || fail "no RELRO segment"
grep -Eq 'BIND_NOW|FLAGS_1.* NOW' <<<"$dynamic" || fail "relocations are not bound at start-up"
grep -q '__stack_chk_fail' <<<"$symbols" || fail "no stack protector"
# Fortified calls show in the binary only where the compiler knows the size of the buffer
# a libc call writes to, and none of our calls is such a call (the program's string work
# happens inside Qt): check that every source was compiled optimised with fortification.
while read -r command; do
    grep -q -- '-D_FORTIFY_SOURCE=2' <<<"$command" && grep -Eq -- ' -O[123s]( |$)' <<<"$command" ||
        fail "compiled without fortification: ${command:0:200}"
done < <(ninja -C "$build" -t commands ondravik | grep -E '^/[^ ]*c\+\+ .* -c [^ ]*\.cpp$')
file -b "$binary" | grep -q 'stripped' && ! file -b "$binary" | grep -q 'not stripped' ||
    fail "the packaged binary is not stripped"
echo "hardening: PIE, RELRO, BIND_NOW, stack protector, fortified sources"

# --- Installed and started --------------------------------------------------------------
# One package test at a time on this machine: they would remove each other's package.
exec 9>/tmp/ondravik-package-test.lock
flock -w 600 9 || fail "another package test holds the lock"
if dpkg-query -W -f='${Status}' ondravik 2>/dev/null | grep -q 'install ok installed'; then
    fail "ondravik is installed already; remove it (dpkg -r ondravik) before this test"
fi
installed=yes
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "$deb" >/dev/null || fail "the package did not install"
[ -x /usr/bin/ondravik ] || fail "no /usr/bin/ondravik after installing"
dpkg -L ondravik | grep -qx /usr/share/applications/ondravik.desktop || fail "no desktop entry"

# The end-to-end steps need their helper programs, which the Release build leaves out.
cmake -S tests/tools -B "$build/e2e" -G Ninja >/dev/null
cmake --build "$build/e2e" >/dev/null
(
    export ONDRAVIK=/usr/bin/ondravik E2E_TOOLS=$build/e2e/e2e-tools
    source "$root/tests/e2e/lib.sh"
    e2e_start
    e2e_expect_eq "$(e2e_client_size)" "423x338" "client size of the installed program"
    e2e_keys Return # the focus starts in the first field: Enter clicks Generate
    e2e_shot "$E2E_TMP/window.png"
    # The output area shows the first generated line in the window's text colour.
    [ "$(convert "$E2E_TMP/window.png" -crop 200x14+114+183 -format '%k' info:)" -gt 1 ] ||
        e2e_fail "nothing was generated into the output area"
    cp "$E2E_TMP/window.png" "$build/window.png"
    e2e_click 366 160 # Exit
    e2e_expect_exit 0
)

$sudo dpkg -r ondravik >/dev/null
installed=""
[ ! -e /usr/bin/ondravik ] || fail "/usr/bin/ondravik is still there after removing the package"
echo "package: passed"
