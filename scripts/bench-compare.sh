#!/usr/bin/env bash
# Compares the engine benchmarks of a given commit with the working tree on one machine:
# builds both (benchmark target only), runs them alternately on one pinned core, keeps the best of
# three runs each and prints the table in multiples of real time.
#
#   scripts/bench-compare.sh BASE_REF [FILTER]
#
# BENCH_CORE picks the core (default: the last one), BENCH_ROUNDS the number of alternations
# (default 3), BENCH_MIN_TIME the seconds per benchmark and run (default 0.3).
set -euo pipefail

if [[ $# -lt 1 ]]; then
    echo "usage: $0 BASE_REF [FILTER]" >&2
    exit 2
fi

root=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
base_ref=$1
filter=${2:-'^(engine|setting/|silence/)'}
core=${BENCH_CORE:-$(($(nproc) - 1))}
rounds=${BENCH_ROUNDS:-3}
min_time=${BENCH_MIN_TIME:-0.3}
jobs=${BENCH_JOBS:-4}

base_commit=$(git -C "$root" rev-parse --verify "$base_ref^{commit}")
work=$root/build/bench-compare
base_src=$work/base-src
mkdir -p "$work"

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$root")}

cleanup() { git -C "$root" worktree remove --force "$base_src" > /dev/null 2>&1 || true; }
trap cleanup EXIT
cleanup
git -C "$root" worktree add --detach "$base_src" "$base_commit" > /dev/null

build() # source folder, build folder
{
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKNOCKWELL_TESTS=OFF \
        -DKNOCKWELL_BENCH=ON > "$2.configure.log"
    ninja -C "$2" -j "$jobs" knockwell_bench > "$2.build.log"
}

echo "building $base_ref ($base_commit) and the working tree ..." >&2
build "$base_src" "$work/base"
build "$root" "$work/head"

results=$work/results
rm -rf "$results"
mkdir -p "$results"

for round in $(seq 1 "$rounds"); do
    for side in base head; do
        echo "round $round/$rounds: $side on core $core" >&2
        taskset -c "$core" "$work/$side/bench/knockwell_bench" \
            --benchmark_filter="$filter" --benchmark_min_time="$min_time" \
            --benchmark_format=json --benchmark_out="$results/$side-$round.json" \
            --benchmark_out_format=json > /dev/null
    done
done

python3 - "$results" "$base_ref" << 'EOF'
import glob, json, sys

results, base_ref = sys.argv[1], sys.argv[2]

def best(side):
    # Best of the rounds: the least disturbed run of each benchmark.
    found = {}
    order = []
    for path in sorted(glob.glob(f"{results}/{side}-*.json")):
        for b in json.load(open(path))["benchmarks"]:
            name = b["name"]
            if name not in found:
                order.append(name)
            found[name] = max(found.get(name, 0.0), b.get("xRealTime", 0.0))
    return found, order

before, order = best("base")
after, head_order = best("head")
order += [n for n in head_order if n not in before]

width = max(len(n) for n in order)
print(f"{'benchmark':<{width}}  {base_ref[:12]:>12}  {'working tree':>12}  {'ratio':>6}")
for name in order:
    b, a = before.get(name), after.get(name)
    cell = lambda x: f"{x:12.1f}" if x else f"{'-':>12}"
    ratio = f"{a / b:6.2f}" if a and b else f"{'-':>6}"
    print(f"{name:<{width}}  {cell(b)}  {cell(a)}  {ratio}")
print("(x real time, 48 kHz stereo; best of the rounds)")
EOF
