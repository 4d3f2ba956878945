# Steps the benchmark scripts share; source it after `cd` to the source folder.
# shellcheck shell=bash

build=$PWD/build/bench

# Builds the given targets of the Release benchmark build in build/bench.
bench_build() {
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DONDRAVIK_BENCH=ON >/dev/null
    cmake --build "$build" -j2 --target "$@" >/dev/null
}

# Every run sees the same fresh, empty home under the given folder and a fixed hash seed,
# with no D-Bus session.
bench_home() {
    export HOME=$1/home XDG_CONFIG_HOME=$1/home/.config XDG_CACHE_HOME=$1/home/.cache
    export XDG_RUNTIME_DIR=$1/runtime QT_HASH_SEED=0 DBUS_SESSION_BUS_ADDRESS=disabled:
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}

# Runs the rest of the script offscreen, in a fresh home under a scratch folder named for
# NAME that goes when the script ends.
bench_offscreen() {
    bench_scratch=$(mktemp -d "/tmp/ondravik-bench-$1.XXXXXX")
    trap 'rm -rf "$bench_scratch"' EXIT
    bench_home "$bench_scratch"
    export QT_QPA_PLATFORM=offscreen
}

# Readies the run of bench_NAME: builds it unless BIN names a build to measure instead,
# empties its output folder, and goes offscreen. Sets bin and out.
bench_prepare() {
    local name=$1
    out=$build/out-$name
    bin=${2:-}
    if [ -z "$bin" ]; then
        bench_build "bench_$name"
        bin=$build/bench/bench_$name
    fi
    rm -rf "$out"
    mkdir -p "$out"
    bench_offscreen "$name"
}

# field KEY of a report line ("key=value ...")
field() { sed -n "s/.*\\b$1=\\([0-9-]*\\).*/\\1/p"; }
median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
