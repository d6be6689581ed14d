/*
 * Times the duck and auto-level stage alone on one second of seeded drums. On each block the duck
 * computes gains from a key signal, and the level step computes gains from a dry stereo pair and a
 * separate wet pair. The stage is set up in a fixed order: prepare, reset, then key filter and
 * duck release taken from default settings. Three runs cover the defaults, a duck of 50 keyed by
 * drums, and auto level off.
 */
#include "dsp/DuckLevelStage.h"
#include "dsp/EngineParams.h"
#include "tests/DrumSignal.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int block = 512;

/** The stage alone as the engine runs it on one second of drums in blocks of 512: the duck on the
    sidechain, then the auto level comparing the dry drums with a processed copy. */
void runDuckLevel (benchmark::State& state, float duck, bool withSidechain, bool autoLevel)
{
    juce::ScopedNoDenormals noDenormals;
    const knock::EngineParams params;

    knock::DuckLevelStage stage;
    stage.prepare (sampleRate);
    stage.reset();
    stage.setKeyFilter (params.keyHpf);
    stage.setDuckRelease (params.duckRelease);

    // Only whole blocks are kept: 48000 / 512 * 512 = 47616 samples, so a block starting at any
    // position never reads past the end.
    const auto length = static_cast<int> (sampleRate) / block * block;
    std::vector<float> dryLeft (static_cast<size_t> (length)), dryRight (dryLeft.size()),
        wetLeft (dryLeft.size()), wetRight (dryLeft.size()), key (dryLeft.size(), 0.0f);
    knock::test::DrumSignal (1, sampleRate).fill (dryLeft.data(), length);
    knock::test::DrumSignal (2, sampleRate).fill (dryRight.data(), length);
    knock::test::DrumSignal (4, sampleRate).fill (wetLeft.data(), length);
    knock::test::DrumSignal (5, sampleRate).fill (wetRight.data(), length);
    // Without a sidechain, the key stays all zeros.
    if (withSidechain)
        knock::test::DrumSignal (3, sampleRate).fill (key.data(), length);

    std::vector<float> duckGains (block), levelGains (block);
    // Scales the duck amount to the value passed to duck; for example, 50 gives 15.
    const auto duckDb = duck * 0.3f;
    int position = 0;

    for (auto _ : state)
    {
        const auto p = static_cast<size_t> (position);
        benchmark::DoNotOptimize (
            stage.duck (key.data() + position, duckDb, duckGains.data(), block));
        stage.level (dryLeft.data() + p,
                     dryRight.data() + p,
                     wetLeft.data() + p,
                     wetRight.data() + p,
                     autoLevel,
                     levelGains.data(),
                     block);
        benchmark::DoNotOptimize (duckGains.data());
        benchmark::DoNotOptimize (levelGains.data());
        // Steps through 0, 512, ..., 47104, then wraps back to 0.
        position = (position + block) % length;
    }

    // Items are samples, and xRealTime is seconds of audio per second of processing.
    state.SetItemsProcessed (state.iterations() * block);
    state.counters["xRealTime"] = benchmark::Counter (
        static_cast<double> (state.iterations()) * block / sampleRate, benchmark::Counter::kIsRate);
}

// The defaults: no duck, no sidechain, auto level on.
void duckLevelDefaults (benchmark::State& state) { runDuckLevel (state, 0.0f, false, true); }
void duckLevelDuckFromSidechain (benchmark::State& state)
{
    runDuckLevel (state, 50.0f, true, true);
}
void duckLevelAutoLevelOff (benchmark::State& state) { runDuckLevel (state, 0.0f, false, false); }
} // namespace

BENCHMARK (duckLevelDefaults);
BENCHMARK (duckLevelDuckFromSidechain);
BENCHMARK (duckLevelAutoLevelOff);
