#!/usr/bin/env bash
# Builds everything with the tests and runs the whole suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELK_TEST_BUILD_DIR:-$root/build-tests}"

"$root/tools/install-deps.sh" test
# A tree is configured once; after that the build itself configures again when a list file
# changed.
if [ ! -f "$build/CMakeCache.txt" ] || { [ ! -f "$build/Makefile" ] && [ ! -f "$build/build.ninja" ]; }; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON
fi
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
ctest --output-on-failure --timeout 900 -j "$(nproc)"
