#!/usr/bin/env bash
# Cross-builds the 64-bit Windows Knockwell.vst3 with MinGW-w64 into build/windows/Knockwell.vst3.
#   1. Debian's libpng and libjpeg-turbo sources are fetched with a private apt configuration (the
#      machine's apt setup is left alone) and built static for Windows in build/windows/deps, once;
#   2. the plug-in is built in Release against them, its runtime linked in and stripped.
# Usage: scripts/build-windows.sh [--tests]   (--tests also builds the hosted-bundle test program)
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache keys on paths relative to the checkout, so clones and worktrees share objects.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

with_tests=OFF
if [ "${1:-}" = "--tests" ]; then with_tests=ON; fi

if [ "$with_tests" = ON ]; then bash scripts/deps.sh test; else bash scripts/deps.sh windows; fi

root=$PWD
toolchain=$root/cmake/mingw-w64-x86_64.cmake
deps=$root/build/windows/deps
prefix=$deps/prefix
jobs=${KNOCKWELL_JOBS:-$(nproc)}
launcher=()
if command -v ccache > /dev/null; then launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache); fi

# Debian's bookworm sources of the two image libraries, fetched into $deps/src.
fetch_sources() {
    local apt_dir
    apt_dir=$(mktemp -d)
    trap 'rm -rf "$apt_dir"' RETURN
    chmod 755 "$apt_dir"
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            > "$apt_dir/sources.list.d/debian.sources"
    else
        printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: bookworm" \
            "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" \
            > "$apt_dir/sources.list.d/debian.sources"
    fi
    local apt=(apt-get -q -o Dir::Etc::SourceList=/dev/null
        -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d" -o "Dir::State::Lists=$apt_dir/lists"
        -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root)
    "${apt[@]}" update > "$apt_dir/update.log" || { cat "$apt_dir/update.log"; return 1; }
    rm -rf "$deps/src"
    mkdir -p "$deps/src"
    # The security suite's index can name files that are not there: ask for the main suite's.
    (cd "$deps/src" && "${apt[@]}" source libpng1.6/bookworm libjpeg-turbo/bookworm)
}

cmake_deps() {
    local name=$1 source=$2
    shift 2
    cmake -S "$source" -B "$deps/build/$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "${launcher[@]}" "$@" > /dev/null
    cmake --build "$deps/build/$name" -j "$jobs" --target install > /dev/null
}

build_deps() {
    local zlib=/usr/x86_64-w64-mingw32
    rm -rf "$deps/build" "$prefix"
    cmake_deps jpeg "$(echo "$deps"/src/libjpeg-turbo-*/)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
        -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
    # The framework reads the library's internals (JPEG_INTERNALS) inside its own namespace, after
    # windows.h: it needs jpegint.h, and a boolean that is declared there whatever was read before.
    cp "$(echo "$deps"/src/libjpeg-turbo-*/)jpegint.h" "$prefix/include/"
    sed -i 's/^#ifndef __RPCNDR_H__.*/#if 1/' "$prefix/include/jconfig.h"
    cmake_deps png "$(echo "$deps"/src/libpng1.6-*/)" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
        -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_INCLUDE_DIR="$zlib/include" \
        -DZLIB_LIBRARY="$zlib/lib/libz.a"
    touch "$prefix/.built"
}

if [ ! -f "$prefix/.built" ]; then
    echo "Building libpng and libjpeg-turbo for Windows in $deps"
    fetch_sources
    build_deps
fi

# The framework's CMake package lives in this machine's multiarch folder, which a cross build skips.
juce_config=$(dpkg -L juce-modules-source | grep '/JUCEConfig.cmake$' | head -n 1)
cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DJUCE_DIR="$(dirname "$juce_config")" -DKNOCKWELL_WINDOWS_DEPS="$prefix" -DKNOCKWELL_TESTS="$with_tests" -DKNOCKWELL_BENCH=OFF
targets=(Knockwell_VST3)
if [ "$with_tests" = ON ]; then targets+=(knockwell_host_tests knockwell_windows_tests); fi
cmake --build build/windows -j "$jobs" --target "${targets[@]}"

rm -rf build/windows/Knockwell.vst3
cp -R build/windows/Knockwell_artefacts/Release/VST3/Knockwell.vst3 build/windows/
echo "Built $PWD/build/windows/Knockwell.vst3"
