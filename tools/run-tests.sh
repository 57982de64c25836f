#!/usr/bin/env bash
# Builds everything with the tests and runs the whole suite, then the Windows DLLs and their
# tests under Wine (tools/build-windows.sh --tests); VELK_SKIP_WINDOWS=1 leaves those out.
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
status=0
(cd "$build" && ctest --output-on-failure --timeout 900 -j "$(nproc)") || status=$?

if [ "${VELK_SKIP_WINDOWS:-0}" = 1 ]; then
    echo "Windows tests skipped: VELK_SKIP_WINDOWS=1"
    exit "$status"
fi
# Wine must run a Windows program at all; where it cannot (no 64-bit loader, a kernel or
# container that refuses it) the Windows part is skipped, and says so. The prefix made for
# the check is the one the Windows tests copy.
windows="${VELK_WINDOWS_BUILD_DIR:-$root/build-windows}"
"$root/tools/install-deps.sh" windows
if ! "$root/tests/windows/wine-prefix.sh" "$windows/tests/windows/wine/template"; then
    echo "Windows tests skipped: Wine cannot run a Windows program on this machine"
    exit "$status"
fi

VELK_WINDOWS_BUILD_DIR="$windows" "$root/tools/build-windows.sh" --tests
(cd "$windows" && ctest --output-on-failure --timeout 900 -j "$(nproc)") || status=$?
exit "$status"
