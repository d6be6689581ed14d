#!/usr/bin/env bash
# Builds and runs every test: the unit tests and the hosted-bundle tests in Release, then the unit
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer. Benchmarks are built, not run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh test

jobs=$(nproc)

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/test -j "$jobs"
(cd build/test && ctest --output-on-failure -j "$jobs")

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKNOCKWELL_SANITIZE=ON \
    -DKNOCKWELL_BENCH=OFF
cmake --build build/sanitize -j "$jobs" --target knockwell_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build/sanitize && ctest --output-on-failure -j "$jobs" -L unit)
