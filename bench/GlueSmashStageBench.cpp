/*
 * Times the glue and smash stage alone on one second of seeded drums, main and sidechain, in
 * blocks of 512. Each run applies one change to default settings, configures the stage through its
 * setters, and snaps it last. Every block copies fresh input into l and r, while the key is read
 * straight from its own buffer at the same position. Four runs cover the defaults, glue, smash,
 * and both with glueKey and smashKey at 1.
 */
#include "dsp/GlueSmashStage.h"
#include "tests/DrumSignal.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int block = 512;

/** The stage alone on one second of drums (main and sidechain), played round in blocks of 512,
    set up as the engine does: every setting applied, then the smoothers snapped. */
void runGlueSmash (benchmark::State& state, void (*apply) (knock::EngineParams&))
{
    juce::ScopedNoDenormals noDenormals;
    knock::EngineParams params;
    apply (params);

    knock::GlueSmashStage stage;
    stage.prepare (sampleRate);
    stage.reset();
    // snap comes last, after every setter has seen the settings.
    stage.setKeyFilters (params.keyHpf, params.source);
    stage.setSmashTone (params.smashTone);
    stage.setGlue (params);
    stage.setSmashTimes (params.smashAttack, params.smashRelease);
    stage.snap (params);

    // 47616 samples is a whole number of blocks, so position + block never passes the end.
    const auto length = static_cast<int> (sampleRate) / block * block;
    std::vector<float> left (static_cast<size_t> (length)), right (left.size()), key (left.size());
    knock::test::DrumSignal (1, sampleRate).fill (left.data(), length);
    knock::test::DrumSignal (2, sampleRate).fill (right.data(), length);
    knock::test::DrumSignal (3, sampleRate).fill (key.data(), length);

    std::vector<float> l (block), r (block), glueTrace (block), smashTrace (block);
    int position = 0;

    for (auto _ : state)
    {
        // process receives l and r as writable buffers, so each block starts from a fresh copy of
        // the source.
        std::copy (left.begin() + position, left.begin() + position + block, l.begin());
        std::copy (right.begin() + position, right.begin() + position + block, r.begin());
        // Reset each block before process fills them.
        float maxGlue = 0.0f, maxSmash = 0.0f;
        stage.process (params,
                       l.data(),
                       r.data(),
                       key.data() + position,
                       glueTrace.data(),
                       smashTrace.data(),
                       block,
                       maxGlue,
                       maxSmash);
        benchmark::DoNotOptimize (l.data());
        benchmark::DoNotOptimize (r.data());
        // The sum keeps both maxima live without timing two separate calls.
        benchmark::DoNotOptimize (maxGlue + maxSmash);
        position = (position + block) % length;
    }

    state.SetItemsProcessed (state.iterations() * block);
    state.counters["xRealTime"] = benchmark::Counter (
        static_cast<double> (state.iterations()) * block / sampleRate, benchmark::Counter::kIsRate);
}

void glueSmashDefaults (benchmark::State& state)
{
    runGlueSmash (state, [] (knock::EngineParams&) {});
}

void glueSmashGlue (benchmark::State& state)
{
    runGlueSmash (state, [] (knock::EngineParams& p) { p.glue = 50.0f; });
}

void glueSmashSmash (benchmark::State& state)
{
    runGlueSmash (state, [] (knock::EngineParams& p) { p.smash = 50.0f; });
}

void glueSmashFromSidechain (benchmark::State& state)
{
    runGlueSmash (state,
                  [] (knock::EngineParams& p)
                  {
                      p.glue = 50.0f;
                      p.smash = 50.0f;
                      // Only this run sets glueKey and smashKey to 1; the key buffer is passed in
                      // every run either way.
                      p.glueKey = 1;
                      p.smashKey = 1;
                  });
}
} // namespace

BENCHMARK (glueSmashDefaults);
BENCHMARK (glueSmashGlue);
BENCHMARK (glueSmashSmash);
BENCHMARK (glueSmashFromSidechain);
