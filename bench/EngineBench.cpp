#include "dsp/Engine.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

void runEngine (benchmark::State& state, const knock::EngineParams& params)
{
    const auto block = static_cast<int> (state.range (0));
    knock::Engine engine;
    engine.prepare (sampleRate, block);

    std::mt19937 rng (7);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    std::vector<float> source (static_cast<size_t> (block) * 2);
    for (auto& x : source)
        x = dist (rng);

    std::vector<float> left (static_cast<size_t> (block)), right (static_cast<size_t> (block));
    float* io[2] = { left.data(), right.data() };

    for (auto _ : state)
    {
        std::copy (source.begin(), source.begin() + block, left.begin());
        std::copy (source.begin() + block, source.end(), right.begin());
        engine.processInChunks (params, io, 2, nullptr, 0, block);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    state.SetItemsProcessed (state.iterations() * block);
}

void engineDefaults (benchmark::State& state) { runEngine (state, knock::EngineParams {}); }
} // namespace

BENCHMARK (engineDefaults)->Arg (64)->Arg (512);
