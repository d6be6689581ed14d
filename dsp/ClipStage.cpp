#include "dsp/ClipStage.h"

#include "dsp/ClipCurve.h"
#include "dsp/Coefficient.h"
#include "dsp/Decibels.h"

#include <algorithm>
#include <cmath>

namespace knock
{
namespace
{
constexpr double rampSeconds = 0.02;
constexpr double fadeSeconds = 0.01;
// Longer than the oversampler's memory.
constexpr int quietSpan = 256;
} // namespace

void ClipStage::prepare (double newSampleRate, int maxBlock)
{
    sampleRate = newSampleRate;
    aligned.prepare (maxBlock);
    reductionTrace.assign (static_cast<size_t> (maxBlock), 0.0f);

    const auto oversampledRate = sampleRate * HalfBandOversampler::factor;
    push.coefficient = coefficient (rampSeconds, oversampledRate);
    ceiling.coefficient = coefficient (rampSeconds, oversampledRate);
    fade.coefficient = coefficient (fadeSeconds, sampleRate);
    reset();
}

void ClipStage::reset() noexcept
{
    aligned.reset();
    fade.value = 0.0f;
    running = false;
    meterDb = 0.0f;
    quiet.reset();
}

void ClipStage::snap (const EngineParams& params) noexcept
{
    fade.value = params.clipOn ? 1.0f : 0.0f;
    push.value = dbToGain (params.clipPush);
    ceiling.value = dbToGain (params.clipCeiling);
}

void ClipStage::process (const EngineParams& params, float* const* io, int numSamples) noexcept
{
    const auto n = numSamples;

    aligned.delayClean (io, n);

    std::fill (reductionTrace.begin(), reductionTrace.begin() + n, 0.0f);

    const auto fadeTarget = params.clipOn ? 1.0f : 0.0f;

    if (!params.clipOn && fade.value < 1.0e-4f)
    {
        aligned.passClean (io, n);

        fade.value = 0.0f;
        decayMeter (0.0f, n);
        running = false;
        return;
    }

    if (quiet.update (io, 2, n, quietSpan))
    {
        // Silence in, far under any knee: the clipper would only pass it on. The smoothers glide
        // on as they would, and the next loud block starts from a clean oversampler.
        const auto pushTarget = dbToGain (params.clipPush);
        const auto ceilingTarget = dbToGain (params.clipCeiling);
        for (int j = 0; j < HalfBandOversampler::factor * n; ++j)
        {
            push.step (pushTarget);
            ceiling.step (ceilingTarget);
        }
        for (int k = 0; k < n; ++k)
            fade.step (fadeTarget);
        aligned.passClean (io, n);
        decayMeter (0.0f, n);
        running = false;
        return;
    }

    if (!running)
    {
        aligned.oversampler.reset();
        running = true;
    }

    aligned.oversampler.processUp (io, n);
    const auto upCount = HalfBandOversampler::factor * n;

    const auto pushTarget = dbToGain (params.clipPush);
    const auto ceilingTarget = dbToGain (params.clipCeiling);
    const auto knee = clipKneeFraction (params.clipKnee);

    const auto pushStart = push.value;
    const auto ceilingStart = ceiling.value;
    float blockPeak = 0.0f;

    for (int c = 0; c < 2; ++c)
    {
        auto* samples = aligned.oversampler.channel (c);
        push.value = pushStart;
        ceiling.value = ceilingStart;

        for (int j = 0; j < upCount; ++j)
        {
            const auto x = push.step (pushTarget) * samples[j];
            const auto limit = ceiling.step (ceilingTarget);
            const auto y = clipSample (x, limit, knee);

            if (y != x)
            {
                const auto reduction = clipReductionDb (x, y);
                auto& trace = reductionTrace[static_cast<size_t> (
                    std::min (j / HalfBandOversampler::factor, n - 1))];
                trace = std::max (trace, reduction);
                blockPeak = std::max (blockPeak, reduction);
            }

            samples[j] = y;
        }
    }

    aligned.oversampler.processDown (io, n);

    // With auto level on, pushing harder does not make the output louder.
    const auto compensation = params.autoLevel ? 1.0f / std::max (push.value, 1.0f) : 1.0f;

    if (compensation < 0.9999f)
        for (size_t c = 0; c < 2; ++c)
            for (int k = 0; k < n; ++k)
                io[c][k] *= compensation;

    // Once fully on, nothing leaves above the ceiling, whatever the downsampling filter's
    // overshoot.
    const auto limit = compensation * ceiling.value;
    const auto fadeStart = fade.value;

    for (size_t c = 0; c < 2; ++c)
    {
        auto* samples = io[c];
        const auto* dry = aligned.clean (c);
        fade.value = fadeStart;

        for (int k = 0; k < n; ++k)
        {
            const auto f = fade.step (fadeTarget);
            auto y = dry[k] + (samples[k] - dry[k]) * f;

            if (f > 0.999f)
                y = std::clamp (y, -limit, limit);

            samples[k] = y;
        }
    }

    decayMeter (blockPeak, n);
}

void ClipStage::decayMeter (float blockPeak, int numSamples) noexcept
{
    // Holds the largest recent reduction and falls by 8 dB per second of audio.
    const auto fallen = meterDb - static_cast<float> (numSamples * 8.0 / sampleRate);
    meterDb = std::max ({fallen, blockPeak, 0.0f});
}
} // namespace knock
