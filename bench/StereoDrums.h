#pragma once

#include "tests/DrumSignal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace knock::bench
{
/** Times one stage alone: one second of seeded stereo drums at 48 kHz played round in blocks of
    512 through process (io, numSamples), reporting the multiple of real time. */
template <typename Process> void runStereoDrums (benchmark::State& state, Process&& process)
{
    constexpr double sampleRate = 48000.0;
    constexpr int block = 512;
    constexpr int length = 48000 / block * block;

    std::vector<float> left (length), right (length);
    knock::test::DrumSignal leftDrums (1, sampleRate), rightDrums (2, sampleRate);
    leftDrums.fill (left.data(), length);
    rightDrums.fill (right.data(), length);

    std::vector<float> l (block), r (block);
    float* io[2] = {l.data(), r.data()};
    int position = 0;

    for (auto _ : state)
    {
        std::copy_n (left.begin() + position, block, l.begin());
        std::copy_n (right.begin() + position, block, r.begin());
        process (io, block);
        benchmark::DoNotOptimize (l.data());
        benchmark::DoNotOptimize (r.data());
        position = (position + block) % length;
    }

    state.SetItemsProcessed (state.iterations() * block);
    // Seconds of audio per second of processing: the multiple of real time.
    state.counters["xRealTime"] = benchmark::Counter (
        static_cast<double> (state.iterations()) * block / sampleRate, benchmark::Counter::kIsRate);
}
} // namespace knock::bench
