#!/usr/bin/env bash
# Prepares the Wine prefix that every Windows test copies (tests/windows/wine-test.sh), and
# checks that Wine runs a Windows program in it. A prefix prepared before is kept.
set -euo pipefail
template="$1"
wine="${VELK_WINE:-/usr/lib/wine/wine64}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPREFIX="$template"
if [ -f "$template/velk-prefix-ready" ]; then
    exit 0
fi
rm -rf "$template"
mkdir -p "$template"
"$wine" wineboot --init
answer="$("$wine" cmd /c echo velk-wine-runs 2>/dev/null | tr -d '\r' || true)"
"$(dirname "$wine")/wineserver" -w
if [ "$answer" != velk-wine-runs ] || [ ! -f "$template/system.reg" ]; then
    echo "Wine did not run a Windows program in $template" >&2
    exit 1
fi
touch "$template/velk-prefix-ready"
