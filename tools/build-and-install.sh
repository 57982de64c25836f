#!/usr/bin/env bash
# Builds every deliverable and installs the VST 2.4 plug-ins into ~/.vst, the VST3 bundles
# into ~/.vst3 and the LV2 bundles into ~/.lv2 (VST_PATH_INSTALL, VST3_PATH_INSTALL and
# LV2_PATH_INSTALL choose other folders).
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

# A bundle is a folder: the new one is copied beside the old, which it then replaces.
install_bundles() {
    local suffix="$1" destination="$2"
    mkdir -p "$destination"
    find "$build/formats" -type d -name "*.$suffix" -not -path '*/CMakeFiles/*' -print0 |
        while IFS= read -r -d '' bundle; do
            local name
            name="$(basename "$bundle")"
            rm -rf "$destination/.$name.new"
            cp -R "$bundle" "$destination/.$name.new"
            rm -rf "$destination/$name"
            mv "$destination/.$name.new" "$destination/$name"
            echo "Installed $name into $destination"
        done
}
install_bundles vst3 "${VST3_PATH_INSTALL:-$HOME/.vst3}"
install_bundles lv2 "${LV2_PATH_INSTALL:-$HOME/.lv2}"
