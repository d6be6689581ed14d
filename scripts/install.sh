#!/usr/bin/env bash
# Builds the Knockwell VST3 in Release and installs it into ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache keys on paths relative to the checkout, so clones and worktrees share objects.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

bash scripts/deps.sh build

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKNOCKWELL_TESTS=OFF -DKNOCKWELL_BENCH=OFF
cmake --build build/release --target Knockwell_VST3

bundle=build/release/Knockwell_artefacts/Release/VST3/Knockwell.vst3
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Knockwell.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Knockwell.vst3"
