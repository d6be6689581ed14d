/*
 * Times the clip stage alone, at push 0 dB and at 6 dB. Each run prepares the stage for 48 kHz and
 * blocks of 512, snaps it to its settings, and hands its process call to runStereoDrums, which
 * supplies the drums and the timing.
 */
#include "bench/StereoDrums.h"
#include "dsp/ClipStage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace
{
void runClip (benchmark::State& state, float pushDb)
{
    juce::ScopedNoDenormals noDenormals;
    knock::EngineParams params;
    params.clipPush = pushDb;

    auto clip = std::make_unique<knock::ClipStage>();
    clip->prepare (48000.0, 512);
    clip->snap (params);

    knock::bench::runStereoDrums (state,
                                  [&] (float* const* io, int n) { clip->process (params, io, n); });
}

[[maybe_unused]] const auto registered = []
{
    // At the defaults (on, push 0 dB) and pushed 6 dB.
    benchmark::RegisterBenchmark ("clipStage/defaults", runClip, 0.0f);
    benchmark::RegisterBenchmark ("clipStage/push6", runClip, 6.0f);
    return true;
}();
} // namespace
