#!/usr/bin/env bash
# Renders the editor's views into build/screenshots/*.png (no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

bash scripts/deps.sh test
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/test -j "$(nproc)" --target knockwell_screenshots knockwell_kit_screenshots
mkdir -p build/screenshots
build/test/tests/knockwell_screenshots build/screenshots
build/test/tests/knockwell_kit_screenshots build/screenshots/kit
