#!/usr/bin/env bash
# Installs Ondravik's Debian packages:
#   scripts/setup.sh run    what building and running the program needs (scripts/run.sh)
#   scripts/setup.sh test   that and everything the tests use (scripts/test.sh; the default)
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

what=${1:-test}
case "$what" in
run | test) ;;
*)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
updated=""
update() {
    [ -n "$updated" ] || $sudo apt-get update -qq
    updated=yes
}

# The KDE Frameworks generation of the KWin installed, or else of the one apt offers (5 on
# Debian 12, 6 on Debian 13): its kbuildsycoca comes from libkf<N>service-bin.
kwin_major() {
    { dpkg-query -W -f='${Version}\n' kwin-wayland 2>/dev/null;
        apt-cache policy kwin-wayland 2>/dev/null | sed -n 's/^ *Candidate: *//p'; } |
        sed -n 's/^\([0-9]*:\)\{0,1\}\([1-9][0-9]*\)\..*/\2/p' | head -n1
}
kde=""
if [ "$what" = test ]; then
    kde=$(kwin_major)
    # A fresh system may have no package lists yet.
    [ -n "$kde" ] || { update && kde=$(kwin_major); }
    [ -n "$kde" ] || { echo "apt offers no kwin-wayland" >&2; exit 1; }
fi

packages=(
    # build
    cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev pkg-config libcanberra-dev
    # run: the Song-style CJK face the window font maps to
    fonts-arphic-uming
    # run: Qt's own dialogs and buttons in the user's language
    qt6-translations-l10n
    # run: Qt's Wayland plugin, for a Wayland desktop
    qt6-wayland
    # run: the alert on Wayland, the sound theme's bell played through the sound server
    libcanberra0 libcanberra-pulse sound-theme-freedesktop
)
[ "$what" = run ] || packages+=(
    # test: a real X server and the tools that drive and read it
    xvfb xauth xdotool x11-utils xclip imagemagick dbus
    # the tests find the processes a browser or a clipboard owner started
    procps
    # the save tests switch to an unprivileged user with setpriv
    util-linux
    # the save tests build an ext4 image for inode flags (mkfs.ext4, chattr, lsattr) and
    # give a file an access list (setfacl, getfacl) and file capabilities (setcap, getcap)
    e2fsprogs acl libcap2-bin
    # real X window managers for the end-to-end tests' openbox and xfwm4 sessions (xfwm4
    # reads its settings through xfconf, a dependency)
    openbox xfwm4
    # the end-to-end tests' X helper program is built against Xlib
    libx11-dev
    # the Wayland session: headless sway, pictures, keys, clipboard, the tree read with jq,
    # the virtual pointer built with libwayland and its scanner
    sway grim wtype wl-clipboard jq libwayland-dev libwayland-bin
    # the KWin session: headless KWin with its Breeze title bars, the fake-input protocol's
    # description for our input client, kbuildsycoca for the desktop entry that lets the
    # picture tool ask KWin for screenshots (D-Bus calls with gdbus, from libglib2.0-bin),
    # and Mesa's software OpenGL for its compositing on a machine without a GPU
    kwin-wayland kwin-style-breeze plasma-wayland-protocols "libkf${kde}service-bin"
    libglib2.0-bin libgl1-mesa-dri
    # the GNOME session: a headless GNOME Shell with Xwayland, driven from Debian's python3
    # with GObject introspection (D-Bus) and libxkbcommon (key names)
    gnome-shell mutter xwayland python3-gi libxkbcommon0
    # the alert heard: a private PulseAudio server, its recorder and a level meter
    pulseaudio pulseaudio-utils sox
    # the accessibility tests: the AT-SPI bus and registry, Debian's python3 with pyatspi
    at-spi2-core python3 python3-gi python3-pyatspi gir1.2-atspi-2.0
    # the screen reader test: Orca speaking through speech-dispatcher and espeak-ng, and
    # the sources of the Chinese locale it compiles for itself
    orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng locales
    # the style sheet for today's browsers is checked in them
    chromium firefox-esr
    # the style-sheet reader is fuzzed with Debian's clang and its libFuzzer runtime
    clang libclang-rt-dev
    # measure and package
    valgrind hyperfine dpkg-dev file desktop-file-utils appstream
)

# A name counts as there when a package of that name is installed, or one that provides
# it (Debian 13 renamed libraries such as libcanberra0 to libcanberra0t64, which provide
# the old names).
installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Provides}\n' 2>/dev/null |
    awk '$1 == "ii" { $1 = ""; gsub(/\([^)]*\)|,/, " "); print }' | tr ' ' '\n' | sort -u)
missing=()
for p in "${packages[@]}"; do
    grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
