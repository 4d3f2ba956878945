#!/usr/bin/env bash
# Installs what building, running and testing Ondravik needs, from Debian's packages.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev pkg-config libcanberra-dev
    # run: the Song-style CJK face the window font maps to
    fonts-arphic-uming
    # run: Qt's own dialogs and buttons in the user's language
    qt6-translations-l10n
    # run: the alert on Wayland, the sound theme's bell played through the sound server
    libcanberra0 libcanberra-pulse sound-theme-freedesktop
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
    # the Wayland session: headless sway, Qt's Wayland plugin, pictures, keys, clipboard,
    # the tree read with jq, the virtual pointer built with libwayland and its scanner
    sway qt6-wayland grim wtype wl-clipboard jq libwayland-dev libwayland-bin
    # the KWin session: headless KWin with its Breeze title bars, the fake-input protocol's
    # description for our input client, and kbuildsycoca5 for the desktop entry that lets
    # the picture tool ask KWin for screenshots (D-Bus calls with gdbus, from libglib2.0-bin)
    kwin-wayland kwin-style-breeze plasma-wayland-protocols libkf5service-bin libglib2.0-bin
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

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
