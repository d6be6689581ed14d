#!/usr/bin/env bash
# Builds and runs every test:
#   1. the unit tests and the hosted-bundle tests (the built Knockwell.vst3 stressed through the
#      framework's VST3 hosting, its editor opened in windows of a virtual X server) in Release;
#      benchmarks are built, not run;
#   2. the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. the host state and user preset readers under libFuzzer (clang, ASan and UBSan), about a
#      minute each, from the seed corpus in tests/fuzz/corpus (copied, so the run never grows it);
#   4. the threading test under ThreadSanitizer (clang);
#   5. the Windows bundle, cross-built with MinGW-w64, and its hosted-bundle tests under Wine on a
#      virtual display, including a render compared with the Linux bundle's.
# Every stage reports the CPU time (user + system) that it and its programs used.
# KNOCKWELL_FUZZ_SECONDS sets the fuzzing time per target (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache keys on paths relative to the checkout, so clones and worktrees share objects.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

bash scripts/deps.sh test

jobs=$(nproc)
started=$SECONDS
mkdir -p build
cpu_before=0
# CPU seconds of this script's finished children so far, read in this shell (not a subshell).
cpu_now() {
    times > build/.test-times
    cpu=$(awk 'NR == 2 { for (i = 1; i <= NF; i++) { split($i, t, "m"); s += t[1] * 60 + t[2] } }
               END { printf "%d", s }' build/.test-times)
}
stage() {
    cpu_now
    if [ "$cpu_before" -gt 0 ] || [ "$cpu" -gt 0 ]; then
        echo "==== previous stage: $((cpu - cpu_before)) CPU-s; all stages: $cpu CPU-s"
    fi
    cpu_before=$cpu
    echo "==== $1 (at $((SECONDS - started)) s)"
}

stage "Release: unit and hosted-bundle tests"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/test -j "$jobs"
(cd build/test && ctest --output-on-failure -j "$jobs" -LE host)
# The hosted-bundle tests open the editor in real windows: they get a virtual X server.
(cd build/test && xvfb-run -a ctest --output-on-failure -j "$jobs" -L host)

stage "AddressSanitizer and UndefinedBehaviorSanitizer: unit tests"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKNOCKWELL_SANITIZE=ON \
    -DKNOCKWELL_BENCH=OFF
cmake --build build/sanitize -j "$jobs" --target knockwell_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build/sanitize && ctest --output-on-failure -j "$jobs" -L unit)

stage "libFuzzer: host state and user preset readers"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKNOCKWELL_FUZZ=ON \
    -DKNOCKWELL_TESTS=OFF -DKNOCKWELL_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
fuzz_targets=(state preset)
cmake --build build/fuzz -j "$jobs" --target "${fuzz_targets[@]/#/knockwell_fuzz_}"

fuzz_seconds=${KNOCKWELL_FUZZ_SECONDS:-60}
fuzz_work=$(mktemp -d)
trap 'rm -rf "$fuzz_work"' EXIT
mkdir -p build/fuzz/artifacts
pids=()
for target in "${fuzz_targets[@]}"; do
    cp -R "tests/fuzz/corpus/$target" "$fuzz_work/$target"
    build/fuzz/tests/fuzz/knockwell_fuzz_$target "$fuzz_work/$target" \
        -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
        -dict=tests/fuzz/knock.dict -artifact_prefix="build/fuzz/artifacts/$target-" \
        > "build/fuzz/$target.log" 2>&1 &
    pids+=($!)
done
fuzz_failed=0
for i in "${!fuzz_targets[@]}"; do
    target=${fuzz_targets[$i]}
    if wait "${pids[$i]}"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build/fuzz/$target.log")
        echo "fuzz $target: ${runs:-?} executions in ${fuzz_seconds} s, no crash"
    else
        fuzz_failed=1
        echo "fuzz $target FAILED; the input is in build/fuzz/artifacts. End of its log:"
        tail -n 60 "build/fuzz/$target.log"
    fi
done
[ "$fuzz_failed" -eq 0 ]

stage "ThreadSanitizer: audio and message threads"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKNOCKWELL_TSAN=ON \
    -DKNOCKWELL_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build/tsan -j "$jobs" --target knockwell_thread_tests
(cd build/tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --output-on-failure -L threads)

stage "Windows: the cross-built bundle under Wine"
bash scripts/build-windows.sh --tests
xvfb-run -a -s "-screen 0 1920x1080x24" bash scripts/test-windows.sh

stage "All tests passed"
