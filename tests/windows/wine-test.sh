#!/usr/bin/env bash
# Runs one Windows test program under Wine, on an X display of Xvfb, in a Wine prefix of its
# own (a copy of the prepared template, so no test sees another's registry).
#   wine-test.sh <template prefix> <test prefix> [--reg <key> <name> <data>]... -- <program> [args...]
#   wine-test.sh --auto <template prefix> <prefix folder> <program> [args...]
# The second form, CMake's emulator for the unit tests, names the prefix after the program.
# Each --reg writes a string value into the test's registry first. The test passes when the
# program exits 0 and printed gtest's summary of a run with no failure: Wine may exit 0
# without running a program it cannot load.
set -uo pipefail
if [ "$1" = --auto ]; then
    template="$2" prefix="$3/$(basename "$4" .exe)"
    shift 3
    set -- -- "$@"
else
    template="$1" prefix="$2"
    shift 2
fi
wine="${VELK_WINE:-/usr/lib/wine/wine64}"
export WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml=" WINEPREFIX="$prefix"

if [ ! -f "$template/system.reg" ]; then
    echo "No Wine prefix template at $template" >&2
    exit 1
fi
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
# The prefix's files are links to the template's (Wine's DLLs alone are hundreds of MB); the
# registry files, which Wine rewrites, are copies of their own.
cp -al "$template" "$prefix"
for hive in "$prefix"/*.reg; do
    cp --remove-destination "$template/$(basename "$hive")" "$hive"
done
finish() { "$(dirname "$wine")/wineserver" -k 2>/dev/null || true; }
trap finish EXIT

while [ "${1:-}" = --reg ]; do
    "$wine" reg add "$2" /v "$3" /t REG_SZ /d "$4" /f > /dev/null || { echo "reg add $2 $3 failed" >&2; exit 1; }
    shift 4
done
[ "${1:-}" = -- ] && shift

log="$prefix.log"
xvfb-run -a -s "-screen 0 1024x768x24" "$wine" "$@" > "$log" 2>&1
status=$?
cat "$log"
if [ "$status" -ne 0 ]; then
    echo "exit status $status" >&2
    exit 1
fi
if ! grep -q '^\[  PASSED  \] [1-9]' "$log" || grep -q '^\[  FAILED  \]' "$log"; then
    echo "the program did not report a passing gtest run" >&2
    exit 1
fi
