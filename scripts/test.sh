#!/usr/bin/env bash
# Installs what is missing, builds Ondravik with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build/test
ctest --test-dir build/test --output-on-failure -j2
