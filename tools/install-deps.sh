#!/usr/bin/env bash
# Installs the Debian 12 packages a build needs, when they are missing.
#   install-deps.sh build   what building and installing the plug-ins needs
#   install-deps.sh test    that, and what the tests need: the test libraries, Xvfb and the
#                           image tools, the real host, the peer meters, and clang with its
#                           fuzzer and sanitizer runtimes for the sanitizer trees, and the
#                           Windows set
#   install-deps.sh windows what cross-building the Windows DLLs and running their tests under
#                           Wine needs: MinGW-w64, its zlib, Wine, Xvfb, and dpkg-dev to unpack
#                           Debian's sources of libpng and libjpeg-turbo
# Non-interactive and safe to run again; uses sudo only when not run as root.
set -euo pipefail

set_name="${1:-test}"

build_packages=(
    build-essential cmake pkg-config
    juce-modules-source
    libx11-dev libxext-dev libxcursor-dev libfreetype-dev libpng-dev libjpeg-dev zlib1g-dev
    python3
)

windows_packages=(
    cmake juce-modules-source dpkg-dev
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev
    wine64 xvfb xauth
)

test_packages=(
    "${build_packages[@]}"
    fonts-dejavu-core
    googletest libgtest-dev libbenchmark-dev
    libxtst-dev
    xvfb xauth x11-apps imagemagick
    ardour
    liblilv-dev x42-plugins
    clang libclang-rt-14-dev llvm
    "${windows_packages[@]}"
)

case "$set_name" in
    build) packages=("${build_packages[@]}") ;;
    test) packages=("${test_packages[@]}") ;;
    windows) packages=("${windows_packages[@]}") ;;
    *) echo "usage: $0 [build|test|windows]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
