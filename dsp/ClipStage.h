#pragma once

#include "dsp/AlignedOversampler.h"
#include "dsp/EngineParams.h"
#include "dsp/QuietRun.h"
#include "dsp/Smoother.h"

#include <array>
#include <vector>

namespace knock
{
/** The output clipper: push, soft knee and ceiling at four times the rate, 1/push compensation
    with auto level, and a fade against a clean copy of the same latency. Keeps a per-sample trace
    of its reduction and a meter that holds peaks and falls by 8 dB a second. */
class ClipStage
{
public:
    void prepare (double newSampleRate, int maxBlock);
    void reset() noexcept;

    int latency() const noexcept { return aligned.latency(); }

    /** Starts fade, push and ceiling at the settings (after a reset). */
    void snap (const EngineParams& params) noexcept;

    void process (const EngineParams& params, float* const* io, int numSamples) noexcept;

    /** This block's reduction per sample (dB, >= 0). */
    const float* trace() const noexcept { return reductionTrace.data(); }

    /** The meter after the last block (dB, >= 0). */
    float meter() const noexcept { return meterDb; }

private:
    /** Pushes and clips one channel at the oversampled rate, in place; true if any sample
        clipped. */
    bool clipOversampled (float* samples, int count, float knee) noexcept;
    void decayMeter (float blockPeak, int numSamples) noexcept;

    double sampleRate = 48000.0;
    AlignedOversampler aligned;
    std::vector<float> reductionTrace;
    // Per block: the smoothers' steps, the knee's threshold, the samples past it and their bend,
    // and the largest input over output level per base-rate sample.
    std::vector<float> pushSteps, ceilingSteps, thresholdSteps, fadeSteps, kneeArguments, peakRatio;
    std::vector<int> overKnee;
    Smoother push, ceiling, fade;
    bool running = false;
    QuietRun quiet;
    float meterDb = 0.0f;
};
} // namespace knock
