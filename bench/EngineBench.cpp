#include "dsp/Engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

/** PUNCH, every TONE band, DUCK with a sidechain playing, and AUTO LEVEL all doing something. */
knock::EngineParams engagedParams()
{
    knock::EngineParams p;
    p.punch = 60.0f;
    p.sustain = -30.0f;
    p.lowCut = 40.0f;
    p.lowGain = 3.0f;
    p.midGain = -2.5f;
    p.highGain = 4.0f;
    p.highCut = 16000.0f;
    p.duck = 50.0f;
    p.autoLevel = true;
    return p;
}

void runEngine (benchmark::State& state, const knock::EngineParams& params, bool withSidechain)
{
    juce::ScopedNoDenormals noDenormals;
    const auto block = static_cast<int> (state.range (0));
    auto engine = std::make_unique<knock::Engine>();
    engine->prepare (sampleRate, block);

    std::mt19937 rng (7);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    std::vector<float> source (static_cast<size_t> (block) * 2);
    for (auto& x : source)
        x = dist (rng);

    std::vector<float> key (static_cast<size_t> (block));
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = 0.3f * static_cast<float> (std::sin (0.05 * static_cast<double> (i)));

    std::vector<float> left (static_cast<size_t> (block)), right (static_cast<size_t> (block));
    float* io[2] = {left.data(), right.data()};
    const float* sidechain[2] = {key.data(), key.data()};

    for (auto _ : state)
    {
        // Refilling 2 x block floats is noise next to the chain itself.
        std::copy (source.begin(), source.begin() + block, left.begin());
        std::copy (source.begin() + block, source.end(), right.begin());
        engine->process (
            params, io, 2, withSidechain ? sidechain : nullptr, withSidechain ? 2 : 0, block);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    state.SetItemsProcessed (state.iterations() * block);
    // Seconds of audio per second of processing: the multiple of real time.
    state.counters["xRealTime"] = benchmark::Counter (
        static_cast<double> (state.iterations()) * block / sampleRate, benchmark::Counter::kIsRate);
}

void engineDefaults (benchmark::State& state) { runEngine (state, knock::EngineParams {}, false); }
void engineEngaged (benchmark::State& state) { runEngine (state, engagedParams(), true); }
} // namespace

BENCHMARK (engineDefaults)->Arg (64)->Arg (512);
BENCHMARK (engineEngaged)->Arg (64)->Arg (512);
