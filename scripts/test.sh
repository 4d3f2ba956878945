#!/usr/bin/env bash
# Installs what is missing, builds Ondravik with its tests and runs every test, in four
# passes:
#   1. the test build (build/test): every Qt Test program and end-to-end script;
#   2. the suite again in a sanitizer build (build/asan): AddressSanitizer with
#      LeakSanitizer and UndefinedBehaviorSanitizer, where any finding fails the test
#      (the end-to-end tests on bare X11 and Wayland);
#   3. the package (scripts/test_package.sh): a Release build packed as a .deb,
#      installed, started from /usr/bin under Xvfb, and removed again (needs root or sudo);
#   4. the style-sheet reader fuzzed for a minute (tests/fuzz/run.sh): libFuzzer with
#      AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, built with clang.
# Every pass runs even when an earlier one failed; the status says whether all passed.
# With --without-sanitizers the second pass is left out (the Debian 13 pass of CI, for
# time; it says so in its output).
# At the end it lists every test that was skipped, with its reason. Run as root, with
# every package installed by the set-up below (as in CI), nothing has a reason to skip:
# there a skipped test fails the run.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
sanitizers=yes
case "${1:-}" in
"") ;;
--without-sanitizers) sanitizers="" ;;
*)
    echo "usage: $0 [--without-sanitizers]" >&2
    exit 2
    ;;
esac

scripts/setup.sh test || exit 1

failed=()
pass() {
    local name=$1
    shift
    echo "=== $name"
    local start=$SECONDS
    if "$@"; then
        echo "=== $name: passed in $((SECONDS - start)) s"
    else
        echo "=== $name: FAILED after $((SECONDS - start)) s"
        failed+=("$name")
    fi
}

# Two tests at a time: the first pass starts whole desktops (GNOME Shell, KWin) beside the X
# sessions, and three at a time on a loaded 2-core machine can keep openbox from showing the
# program's window within 20 s.
suite() {
    cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
        >/dev/null &&
        cmake --build build/test &&
        ctest --test-dir build/test --output-on-failure -j2 --output-junit junit.xml
}

# Leaks are errors, undefined behaviour halts at once, and only the leaks listed (with
# their reasons) in cmake/lsan.supp are let through. The end-to-end tests run here on bare
# X11 and on Wayland (sway): under openbox, xfwm4 and KWin the program runs the same X11
# or Wayland code (the window managers' part is checked in the first pass, and the
# accessibility tests run it under openbox here too; GNOME is not even registered in this
# build), and Orca hears what the accessibility tests read there; leaving them out keeps
# the whole run short.
sanitized_suite() {
    cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
        -DONDRAVIK_SANITIZE=ON -DONDRAVIK_BENCH=OFF >/dev/null &&
        cmake --build build/asan &&
        ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1 \
            UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
            LSAN_OPTIONS=suppressions=$root/cmake/lsan.supp \
            ctest --test-dir build/asan --output-on-failure -j3 -E '^e2e_(openbox|xfwm4|kwin)_|^orca$' \
                --output-junit junit.xml
}

rm -f build/test/junit.xml build/asan/junit.xml
pass "tests" suite
if [ -n "$sanitizers" ]; then
    pass "tests under AddressSanitizer and UndefinedBehaviorSanitizer" sanitized_suite
else
    echo "=== tests under AddressSanitizer and UndefinedBehaviorSanitizer: left out (--without-sanitizers)"
fi
pass "package" scripts/test_package.sh
pass "fuzzing the style-sheet reader" tests/fuzz/run.sh 60

echo "=== all passes done in $SECONDS s"
reports=()
for report in build/test/junit.xml build/asan/junit.xml; do
    [ -f "$report" ] && reports+=("$report")
done
if ((${#reports[@]})) && ! skips=$(scripts/skipped.py "${reports[@]}"); then
    echo "=== skipped tests:"
    echo "$skips"
    if [ "$(id -u)" -eq 0 ]; then
        echo "=== as root with every package installed no test may skip"
        failed+=("skipped tests")
    fi
fi
if ((${#failed[@]})); then
    printf 'FAILED: %s\n' "${failed[@]}"
    exit 1
fi
