#!/usr/bin/env bash
# The test command on Debian 13 (trixie) from a Debian 12 machine: a Debian 13 root made
# with mmdebstrap from the Debian mirror apt already uses, kept in ONDRAVIK_TRIXIE_ROOT
# (default /var/cache/ondravik/trixie) and rebuilt when it is missing or broken. Each run
# copies this tree (every file git knows, as it is on disk) to /root/ondravik in the root,
# installs the tests' packages there with the network, and then runs scripts/test.sh in
# private mount, process and network namespaces: only a loopback device, so the root's
# displays and sockets never meet the machine's. Needs root.
#
#   scripts/debian13.sh               the whole test command (a fresh copy, set-up, test.sh)
#   scripts/debian13.sh -- CMD [ARG]  CMD in the root's copy of the tree, without network
#   scripts/debian13.sh --setup       a fresh copy and the set-up, no tests
#   scripts/debian13.sh --root        only makes sure the root exists; prints its path
#
# ONDRAVIK_TRIXIE_MIRROR overrides the mirror. Other arguments go to scripts/test.sh in the
# whole run (--without-sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$PWD
root=${ONDRAVIK_TRIXIE_ROOT:-/var/cache/ondravik/trixie}
suite=trixie

fail() {
    echo "debian13: $*" >&2
    exit 1
}
[ "$(id -u)" -eq 0 ] || fail "needs root (mmdebstrap, mounts and namespaces)"

# The first URI of the machine's Debian sources, deb822 or one-line format.
mirror() {
    if [ -n "${ONDRAVIK_TRIXIE_MIRROR:-}" ]; then
        echo "$ONDRAVIK_TRIXIE_MIRROR"
        return
    fi
    local uri
    uri=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null |
        grep -v -- '-security' | head -n1)
    [ -n "$uri" ] || uri=$(awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; i++)
        if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' /etc/apt/sources.list 2>/dev/null)
    [ -n "$uri" ] || fail "no Debian mirror in /etc/apt/sources.list.d/*.sources or /etc/apt/sources.list"
    echo "$uri"
}

# A root is whole once mmdebstrap finished it (it is built beside and renamed into place)
# and its apt and shell still run.
root_ok() {
    [ -f "$root/.ondravik-root" ] && grep -q '^13' "$root/etc/debian_version" 2>/dev/null &&
        chroot "$root" /usr/bin/apt-get --version >/dev/null 2>&1 &&
        chroot "$root" /bin/bash -c true 2>/dev/null
}

make_root() {
    root_ok && return 0
    command -v mmdebstrap >/dev/null ||
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
            -o DPkg::Lock::Timeout=600 mmdebstrap >/dev/null || fail "cannot install mmdebstrap"
    local new=$root.new
    echo "debian13: building the Debian 13 root in $root from $(mirror)"
    rm -rf "$new" "$root"
    mkdir -p "$(dirname "$root")"
    # Security updates come from the mirror's sibling archive, as on the machine itself.
    local security
    security=$(mirror | sed 's#/debian/*$#/debian-security#')
    mmdebstrap --quiet --variant=apt --include=ca-certificates,git,sudo,iproute2,locales \
        "$suite" "$new" "deb $(mirror) $suite main" "deb $(mirror) $suite-updates main" \
        "deb $security $suite-security main" || fail "mmdebstrap failed"
    # D-Bus daemons and PulseAudio want a machine id.
    [ -s "$new/etc/machine-id" ] || tr -d - </proc/sys/kernel/random/uuid >"$new/etc/machine-id"
    date -u +%FT%TZ >"$new/.ondravik-root"
    mv -T "$new" "$root"
    root_ok || fail "the new root at $root does not run"
}

# Runs the rest of the arguments in the root, in new mount and process namespaces and, with
# "offline" as the first argument, a network namespace of its own with loopback only.
# Everything mounted here goes with the namespaces.
enter() {
    local net=()
    [ "$1" = offline ] && net=(--net)
    shift
    cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
    unshare --mount --pid --fork --kill-child "${net[@]}" --propagation private \
        /bin/bash -s "$root" "${#net[@]}" "$@" <<'INSIDE'
set -e
root=$1 offline=$2
shift 2
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount -o remount,bind,ro "$root/sys" 2>/dev/null || true
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
mount -t tmpfs -o mode=755,nosuid,nodev run "$root/run"
mount -t tmpfs -o mode=1777,nosuid,nodev,size=8g tmp "$root/tmp"
# X servers' socket folder, as a booted system has it (mutter's Xwayland will not make it).
mkdir -m 1777 "$root/tmp/.X11-unix" "$root/tmp/.ICE-unix"
[ "$offline" = 0 ] || ip link set lo up
exec chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
INSIDE
}

# The tree as it is now, every file git knows (changed or not), to /root/ondravik.
copy_tree() {
    local dest=$root/root/ondravik
    rm -rf "$dest"
    mkdir -p "$dest"
    git -C "$tree" ls-files -z --cached --others --exclude-standard |
        (cd "$tree" && tar --null -T - -cf - 2>/dev/null) | tar -xf - -C "$dest"
    git -C "$tree" rev-parse HEAD >"$dest/.ondravik-commit" 2>/dev/null || true
}

case "${1:-}" in
--root)
    make_root
    echo "$root"
    ;;
--)
    shift
    make_root
    [ -d "$root/root/ondravik" ] || copy_tree
    enter offline /bin/bash -c 'cd /root/ondravik && exec "$@"' bash "$@"
    ;;
--setup)
    make_root
    copy_tree
    enter online /root/ondravik/scripts/setup.sh test || fail "the set-up failed in the root"
    ;;
*)
    make_root
    copy_tree
    echo "debian13: installing the tests' packages (with the network)"
    enter online /root/ondravik/scripts/setup.sh test || fail "the set-up failed in the root"
    echo "debian13: scripts/test.sh in the root (loopback only)"
    enter offline /root/ondravik/scripts/test.sh "$@"
    ;;
esac
