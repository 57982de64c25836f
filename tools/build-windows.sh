#!/usr/bin/env bash
# Cross-builds the four Windows x64 VST 2.4 plug-ins (Velk Orvid.dll, Velk OrvidM.dll,
# Velk Tarnel.dll, Velk TarnelM.dll) with MinGW-w64 into build-windows/windows-dlls/.
#   build-windows.sh                 the four DLLs
#   build-windows.sh --tests         the DLLs and the Windows test programs (run under Wine
#                                    by tools/run-tests.sh)
# Debian's JUCE decodes images with the system's libpng and libjpeg, which Debian has no
# MinGW builds of: Debian's own sources of them are fetched (through a private apt source
# list, leaving the system's apt set-up alone) and cross-built statically once into a prefix
# inside the build tree, which later runs reuse.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELK_WINDOWS_BUILD_DIR:-$root/build-windows}"
with_tests=OFF
case "${1:-}" in
    "") ;;
    --tests) with_tests=ON ;;
    *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

"$root/tools/install-deps.sh" windows

triple=x86_64-w64-mingw32
prefix="$build/deps/prefix"
jobs="$(nproc)"

# Debian's sources of libpng and libjpeg-turbo, once.
fetch_sources() {
    local apt="$build/deps/apt" src="$build/deps/src"
    mkdir -p "$apt/lists/partial" "$apt/sources" "$src"
    # The machine's own Debian sources, as source lines.
    local list
    for list in /etc/apt/sources.list.d/*.sources; do
        [ -f "$list" ] || continue
        sed 's/^Types:.*/Types: deb-src/' "$list" > "$apt/sources/$(basename "$list")"
    done
    if [ -f /etc/apt/sources.list ]; then
        grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$apt/sources/main.list" || true
    fi
    local options=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt/sources"
                   -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "Debug::NoLocking=1")
    mkdir -p "$apt/cache/archives/partial"
    apt-get "${options[@]}" -q update
    # A mirror may lack the newest point release's source while still holding an older
    # one: the versions are tried newest first.
    local package version fetched
    for package in libjpeg-turbo libpng1.6; do
        fetched=no
        for version in $(apt-cache "${options[@]}" showsrc "$package" | sed -n 's/^Version: //p' | sort -ruV); do
            if (cd "$src" && apt-get "${options[@]}" -q source --download-only "$package=$version"); then
                fetched=yes
                break
            fi
            rm -f "$src/${package}_"*
        done
        [ "$fetched" = yes ] || { echo "Could not fetch Debian's source of $package" >&2; exit 1; }
    done
    local dsc
    for dsc in "$src"/*.dsc; do
        (cd "$src" && dpkg-source --no-check -x "$(basename "$dsc")")
    done
}

# Static libjpeg-turbo and libpng (with MinGW's zlib) for x86_64-w64-mingw32, once.
build_image_libraries() {
    local src="$build/deps/src"
    local common=(-DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=AMD64
                  -DCMAKE_C_COMPILER="$triple-gcc-posix" -DCMAKE_RC_COMPILER="$triple-windres"
                  -DCMAKE_FIND_ROOT_PATH="/usr/$triple" -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY
                  -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER
                  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix")
    local jpeg png
    jpeg="$(find "$src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n1)"
    png="$(find "$src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n1)"
    [ -n "$jpeg" ] && [ -n "$png" ] || { echo "libpng or libjpeg-turbo sources are missing in $src" >&2; exit 1; }

    cmake -S "$jpeg" -B "$build/deps/jpeg-build" "${common[@]}" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DWITH_CRT_DLL=OFF
    cmake --build "$build/deps/jpeg-build" --parallel "$jobs" --target jpeg-static
    cmake --install "$build/deps/jpeg-build" --component lib 2>/dev/null || true
    mkdir -p "$prefix/lib" "$prefix/include"
    cp "$build/deps/jpeg-build/libjpeg.a" "$prefix/lib/"
    cp "$jpeg/jpeglib.h" "$jpeg/jmorecfg.h" "$jpeg/jerror.h" "$jpeg/jpegint.h" \
       "$build/deps/jpeg-build/jconfig.h" "$prefix/include/"

    cmake -S "$png" -B "$build/deps/png-build" "${common[@]}" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_EXECUTABLES=ON \
        -DZLIB_LIBRARY="/usr/$triple/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$triple/include"
    cmake --build "$build/deps/png-build" --parallel "$jobs" --target png_static
    cp "$build/deps/png-build/libpng16.a" "$prefix/lib/libpng.a"
    cp "$png/png.h" "$png/pngconf.h" "$build/deps/png-build/pnglibconf.h" "$prefix/include/"
}

if [ ! -f "$prefix/lib/libpng.a" ] || [ ! -f "$prefix/lib/libjpeg.a" ]; then
    if [ -z "$(find "$build/deps/src" -maxdepth 1 -type d -name 'libpng1.6-*' 2>/dev/null)" ] \
        || [ -z "$(find "$build/deps/src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' 2>/dev/null)" ]; then
        fetch_sources
    fi
    build_image_libraries
fi

# A tree is configured once; after that the build itself configures again when a list file
# changed.
if [ ! -f "$build/CMakeCache.txt" ] || { [ ! -f "$build/Makefile" ] && [ ! -f "$build/build.ninja" ]; }; then
    cmake -S "$root" -B "$build" \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
        -DVELK_WINDOWS_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING="$with_tests" \
        ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER="$CMAKE_CXX_COMPILER_LAUNCHER"} \
        ${CMAKE_C_COMPILER_LAUNCHER:+-DCMAKE_C_COMPILER_LAUNCHER="$CMAKE_C_COMPILER_LAUNCHER"}
else
    cmake "$build" -DBUILD_TESTING="$with_tests" > /dev/null
fi

if [ "$with_tests" = ON ]; then
    cmake --build "$build" --parallel "$jobs" --target velk_windows_tests
else
    cmake --build "$build" --parallel "$jobs" --target VelkOrvid_VST VelkOrvidM_VST VelkTarnel_VST VelkTarnelM_VST
fi

# The four DLLs in one folder, to be copied into the host's VST 2.4 plug-in folder.
out="$build/windows-dlls"
mkdir -p "$out"
find "$build/formats" -path '*/VST/*.dll' -print0 | while IFS= read -r -d '' plugin; do
    cp -p "$plugin" "$out/"
    echo "Built $out/$(basename "$plugin")"
done
