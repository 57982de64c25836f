#!/usr/bin/env bash
# Builds every deliverable and installs the VST 2.4 plug-ins into ~/.vst, and the user manual
# (see tools/install-manual.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELK_BUILD_DIR:-$root/build}"

"$root/tools/install-deps.sh" build
# A tree is configured once; after that the build itself configures again when a list file
# changed, so a run with nothing changed builds nothing.
if [ ! -f "$build/CMakeCache.txt" ] || { [ ! -f "$build/Makefile" ] && [ ! -f "$build/build.ninja" ]; }; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
fi
cmake --build "$build" --parallel "$(nproc)"

destination="${VST_PATH_INSTALL:-$HOME/.vst}"
mkdir -p "$destination"
find "$build/formats" -path '*/VST/*.so' -print0 | while IFS= read -r -d '' plugin; do
    install -C -m 0755 "$plugin" "$destination/"
    echo "Installed $(basename "$plugin") into $destination"
done

"$root/tools/install-manual.sh" "$build"
