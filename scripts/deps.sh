#!/usr/bin/env bash
# Installs the Debian packages that are missing; runs apt-get update at most once.
# Usage: scripts/deps.sh build|test|windows
set -euo pipefail

build_packages=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source
    libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev
    libxcursor-dev libxcomposite-dev libasound2-dev libcurl4-openssl-dev
    libpng-dev libjpeg-dev zlib1g-dev libxsimd-dev
)
test_packages=(
    libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth fontconfig-config fonts-dejavu-core libxtst-dev
)

# The Windows cross-build; its tests run the Windows programs under Wine on a virtual display.
windows_packages=(
    mingw-w64 libz-mingw-w64-dev dpkg-dev
)
windows_test_packages=(
    wine64 wine xvfb xauth
)

packages=("${build_packages[@]}")
case "${1:-build}" in
    test) packages+=("${test_packages[@]}" "${windows_packages[@]}" "${windows_test_packages[@]}") ;;
    windows) packages+=("${windows_packages[@]}") ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=""
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
