#!/usr/bin/env bash
# Prepares the Wine prefix that every Windows test copies (tests/windows/wine-test.sh).
set -euo pipefail
template="$1"
wine="${VELK_WINE:-/usr/lib/wine/wine64}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPREFIX="$template"
rm -rf "$template"
mkdir -p "$template"
"$wine" wineboot --init
"$(dirname "$wine")/wineserver" -w
test -f "$template/system.reg"
