#include "bench/EngineSettings.h"
#include "dsp/Engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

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
void engineEngaged (benchmark::State& state)
{
    runEngine (state, knock::bench::engagedParams(), true);
}

/** Drums: a kick every 250 ms over quiet noise, one second long, played round in blocks. */
std::vector<float> drums (int length, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-0.05f, 0.05f);
    std::vector<float> s (static_cast<size_t> (length));
    const auto spacing = static_cast<int> (0.25 * sampleRate);
    for (int i = 0; i < length; ++i)
    {
        const auto t = static_cast<double> (i % spacing) / sampleRate;
        s[static_cast<size_t> (i)] =
            dist (rng) + static_cast<float> (0.6 * std::sin (2.0 * 3.14159265358979 * 70.0 * t) *
                                             std::exp (-t / 0.06));
    }
    return s;
}

/** Stereo at 48 kHz in blocks of 512 through one setting, timing drums. With quietSeconds >= 0,
    two seconds of drums go first, then that much silence untimed, and the timed part is silence
    too (main and sidechain), so that the tails decay through the smallest values; with
    flushDenormals false that happens without the processor's flush-to-zero. */
void runSetting (benchmark::State& state,
                 void (*apply) (knock::EngineParams&),
                 double quietSeconds,
                 bool flushDenormals)
{
    std::unique_ptr<juce::ScopedNoDenormals> noDenormals;
    if (flushDenormals)
        noDenormals = std::make_unique<juce::ScopedNoDenormals>();

    constexpr int block = 512;
    auto engine = std::make_unique<knock::Engine>();
    engine->prepare (sampleRate, block);
    knock::EngineParams params;
    apply (params);

    const auto length = static_cast<int> (sampleRate) / block * block;
    const auto left = drums (length, 1), right = drums (length, 2), key = drums (length, 3);
    const std::vector<float> nothing (static_cast<size_t> (block), 0.0f);
    std::vector<float> l (block), r (block);
    float* io[2] = {l.data(), r.data()};
    int position = 0;

    const auto step = [&] (bool quiet)
    {
        for (int i = 0; i < block; ++i)
        {
            l[static_cast<size_t> (i)] = quiet ? 0.0f : left[static_cast<size_t> (position + i)];
            r[static_cast<size_t> (i)] = quiet ? 0.0f : right[static_cast<size_t> (position + i)];
        }
        const auto* keyBlock = quiet ? nothing.data() : key.data() + position;
        const float* side[2] = {keyBlock, keyBlock};
        engine->process (params, io, 2, side, 2, block);
        position = (position + block) % length;
    };

    const auto silence = quietSeconds >= 0.0;

    if (silence)
    {
        for (int b = 0; b < 2 * length / block; ++b)
            step (false);
        for (int b = 0; b < static_cast<int> (quietSeconds * sampleRate) / block; ++b)
            step (true);
    }

    for (auto _ : state)
    {
        step (silence);
        benchmark::DoNotOptimize (l.data());
        benchmark::DoNotOptimize (r.data());
    }

    state.SetItemsProcessed (state.iterations() * block);
    state.counters["xRealTime"] = benchmark::Counter (
        static_cast<double> (state.iterations()) * block / sampleRate, benchmark::Counter::kIsRate);
}

[[maybe_unused]] const auto registered = []
{
    // The defaults and the engaged setting have their own runs below, on noise.
    for (const auto& m : knock::bench::settings)
        if (std::string (m.name) != "defaults" && std::string (m.name) != "engaged")
            benchmark::RegisterBenchmark (
                (std::string ("setting/") + m.name).c_str(), runSetting, m.apply, -1.0, true);

    // Right after the drums, and after 20 s of silence, when the tails are far down.
    for (const auto quiet : {0.0, 20.0})
        for (const auto flush : {true, false})
            benchmark::RegisterBenchmark ((std::string ("silence/everyModuleAfter") +
                                           std::to_string (static_cast<int> (quiet)) + "s" +
                                           (flush ? "" : "/noFlushToZero"))
                                              .c_str(),
                                          runSetting,
                                          knock::bench::settingNamed ("everyModuleTape").apply,
                                          quiet,
                                          flush);
    return true;
}();
} // namespace

BENCHMARK (engineDefaults)->Arg (64)->Arg (512);
BENCHMARK (engineEngaged)->Arg (64)->Arg (512);
