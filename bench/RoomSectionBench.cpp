/*
 * Times the room section alone in each of its four modes, at blocks of 64 and of 512. The same
 * block of seeded noise, with one trigger at its first sample, goes through every iteration and is
 * written to separate output buffers.
 */
#include "dsp/RoomSection.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

void runRoom (benchmark::State& state, int mode)
{
    const auto block = static_cast<int> (state.range (0));
    knock::RoomSection room;
    room.prepare (sampleRate);
    // The configuration is the same in every mode; only mode changes between runs.
    room.configure (mode, 40.0f, 0.6f, 260.0f, 4.0f, 8000.0f, 150.0f, 100.0f);

    std::mt19937 rng (7);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    std::vector<float> left (static_cast<size_t> (block)), right (static_cast<size_t> (block));
    for (auto& x : left)
        x = dist (rng);
    for (auto& x : right)
        x = dist (rng);
    std::vector<float> triggers (left.size(), 0.0f);
    // Each call sees a single trigger at sample 0 and zeros everywhere else.
    triggers[0] = 1.0f;
    std::vector<float> outLeft (left.size()), outRight (right.size());

    for (auto _ : state)
    {
        room.process (
            left.data(), right.data(), triggers.data(), outLeft.data(), outRight.data(), block);
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::DoNotOptimize (outRight.data());
    }

    // Items are samples; this runner reports no real-time counter.
    state.SetItemsProcessed (state.iterations() * block);
}

void roomMode (benchmark::State& state) { runRoom (state, 0); }
void studioMode (benchmark::State& state) { runRoom (state, 1); }
void gatedMode (benchmark::State& state) { runRoom (state, 2); }
void reverseMode (benchmark::State& state) { runRoom (state, 3); }
} // namespace

BENCHMARK (roomMode)->Arg (64)->Arg (512);
BENCHMARK (studioMode)->Arg (64)->Arg (512);
BENCHMARK (gatedMode)->Arg (64)->Arg (512);
BENCHMARK (reverseMode)->Arg (64)->Arg (512);
