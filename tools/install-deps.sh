#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing.
# Non-interactive and safe to run again.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    juce-modules-source
    libx11-dev libxext-dev libxcursor-dev libfreetype-dev libpng-dev libjpeg-dev zlib1g-dev
    fonts-dejavu-core
    googletest libgtest-dev libbenchmark-dev
    libxtst-dev
    xvfb xauth x11-apps imagemagick
    ardour
    liblilv-dev x42-plugins
)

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
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
