/*
 * Runs the output clipper once per block. The input is always copied into the aligned clean delay
 * first. The block then takes one of two paths. It is passed on clean when the stage is off and
 * faded out, or when the quiet check fires. Otherwise it is oversampled, pushed and clipped per
 * channel at four times the rate, downsampled and crossfaded against the clean copy. Push and
 * ceiling smoothers step at the oversampled rate and fade at the base rate, each filling a step
 * array that both channels share. clipOversampled keeps the largest input-over-output ratio per
 * base-rate sample, and process turns these into the dB trace and the meter.
 */
#include "dsp/ClipStage.h"

#include "dsp/ClipCurve.h"
#include "dsp/Coefficient.h"
#include "dsp/Decibels.h"
#include "dsp/VectorMath.h"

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
    peakRatio.assign (static_cast<size_t> (maxBlock), 0.0f);
    fadeSteps.assign (static_cast<size_t> (maxBlock), 0.0f);

    // Oversampled buffers need factor x maxBlock entries; overKnee may have to hold the index of
    // every oversampled sample.
    const auto maxUp = static_cast<size_t> (HalfBandOversampler::factor * maxBlock);
    for (auto* steps : {&pushSteps, &ceilingSteps, &thresholdSteps, &kneeArguments})
        steps->assign (maxUp, 0.0f);
    overKnee.assign (maxUp, 0);

    const auto oversampledRate = sampleRate * HalfBandOversampler::factor;
    // Push and ceiling step once per oversampled sample, so their 20 ms constants are worked out
    // at that rate; fade steps at the base rate.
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

    // Done before any branch, so the delay stays continuous and every path has this block's clean
    // copy.
    aligned.delayClean (io, n);

    // Cleared first so the bypass paths report no reduction.
    std::fill (reductionTrace.begin(), reductionTrace.begin() + n, 0.0f);

    const auto fadeTarget = params.clipOn ? 1.0f : 0.0f;

    // Fully off and faded out: no oversampling at all. Fade is snapped to 0, so turning on again
    // ramps from exactly zero.
    if (!params.clipOn && fade.value < 1.0e-4f)
    {
        aligned.passClean (io, n);

        fade.value = 0.0f;
        decayMeter (0.0f, n);
        // Marks the oversampler stale, so the next active block resets it instead of replaying old
        // filter history.
        running = false;
        return;
    }

    if (quiet.update (io, 2, n, quietSpan))
    {
        // Silence in, far under any knee: the clipper would only pass it on. The smoothers glide
        // on as they would, and the next loud block starts from a clean oversampler.
        const auto upCount = HalfBandOversampler::factor * n;
        push.run (dbToGain (params.clipPush), pushSteps.data(), upCount);
        ceiling.run (dbToGain (params.clipCeiling), ceilingSteps.data(), upCount);
        fade.run (fadeTarget, fadeSteps.data(), n);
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

    const auto knee = clipKneeFraction (params.clipKnee);

    // Both channels follow the same smoother trajectories, worked out once.
    push.run (dbToGain (params.clipPush), pushSteps.data(), upCount);
    ceiling.run (dbToGain (params.clipCeiling), ceilingSteps.data(), upCount);

    // Knee 0.6 with a ceiling of 1.0 gives a threshold of 0.4.
    for (int j = 0; j < upCount; ++j)
        thresholdSteps[static_cast<size_t> (j)] =
            (1.0f - knee) * ceilingSteps[static_cast<size_t> (j)];

    std::fill (peakRatio.begin(), peakRatio.begin() + n, 0.0f);
    bool clipped = false;

    for (int c = 0; c < 2; ++c)
        clipped = clipOversampled (aligned.oversampler.channel (c), upCount, knee) || clipped;

    float blockPeak = 0.0f;

    if (clipped)
    {
        // Unclipped samples keep a ratio of 0; the loop below floors every entry at 0 dB.
        VectorMath::gainToDb (peakRatio.data(), reductionTrace.data(), n);

        for (int k = 0; k < n; ++k)
        {
            auto& trace = reductionTrace[static_cast<size_t> (k)];
            trace = std::max (trace, 0.0f);
            blockPeak = std::max (blockPeak, trace);
        }
    }

    aligned.oversampler.processDown (io, n);

    // With auto level on, pushing harder does not make the output louder.
    const auto compensation = params.autoLevel ? 1.0f / std::max (push.value, 1.0f) : 1.0f;
    // Compensation within 0.0001 of 1 is taken as exactly 1.
    const auto scale = compensation < 0.9999f ? compensation : 1.0f;

    // Once fully on, nothing leaves above the ceiling, whatever the downsampling filter's
    // overshoot.
    const auto limit = compensation * ceiling.value;
    fade.run (fadeTarget, fadeSteps.data(), n);
    const auto* fades = fadeSteps.data();

    for (int c = 0; c < 2; ++c)
    {
        auto* samples = io[c];
        const auto* dry = aligned.clean (c);

        for (int k = 0; k < n; ++k)
        {
            const auto f = fades[k];
            // Linear crossfade: f = 0 gives the dry sample, f = 1 the scaled clipped one; the
            // clamp applies only once the fade is essentially complete.
            const auto y = dry[k] + (samples[k] * scale - dry[k]) * f;
            samples[k] = f > 0.999f ? std::clamp (y, -limit, limit) : y;
        }
    }

    decayMeter (blockPeak, n);
}

bool ClipStage::clipOversampled (float* samples, int count, float knee) noexcept
{
    const auto* pushes = pushSteps.data();
    const auto* ceilings = ceilingSteps.data();
    const auto* thresholds = thresholdSteps.data();
    auto* over = overKnee.data();
    int found = 0;

    // Push is applied to every sample, so the output is pushed even when nothing passes the
    // threshold and the result is false.
    for (int j = 0; j < count; ++j)
        samples[j] *= pushes[j];

    // Few samples pass the threshold: look for them a run at a time.
    constexpr int run = 16;

    // A cheap OR tests each run of 16; only runs that hold a passing sample are scanned again to
    // collect indices.
    for (int start = 0; start < count; start += run)
    {
        const auto end = std::min (start + run, count);
        int passing = 0;

        for (int j = start; j < end; ++j)
            passing |= std::abs (samples[j]) > thresholds[j] ? 1 : 0;

        if (passing == 0)
            continue;

        for (int j = start; j < end; ++j)
        {
            // Branch-free gather: the index is always written, but found moves on only for a
            // passing sample, so a failing index is overwritten by the next.
            over[found] = j;
            found += std::abs (samples[j]) > thresholds[j] ? 1 : 0;
        }
    }

    if (found == 0)
        return false;

    // The knee's bend: threshold + span tanh ((|x| - threshold) / span), at most the ceiling.
    auto* bend = kneeArguments.data();

    if (knee > 0.0f)
    {
        for (int i = 0; i < found; ++i)
        {
            const auto j = over[i];
            // The span is ceiling x knee; the argument is how far past the threshold the sample
            // is, in spans.
            bend[i] = (std::abs (samples[j]) - thresholds[j]) / (ceilings[j] * knee);
        }

        VectorMath::tanh (bend, bend, found);

        for (int i = 0; i < found; ++i)
        {
            const auto j = over[i];
            // min keeps float rounding from putting the bend above the ceiling.
            bend[i] = std::min (thresholds[j] + ceilings[j] * knee * bend[i], ceilings[j]);
        }
    }
    else
    {
        // Knee 0 is a hard clip: every passing sample goes to the ceiling.
        for (int i = 0; i < found; ++i)
            bend[i] = ceilings[over[i]];
    }

    // Each clipped sample's input over output level, the largest per base-rate sample.
    for (int i = 0; i < found; ++i)
    {
        const auto j = over[i];
        const auto x = samples[j];
        const auto y = std::copysign (bend[i], x);
        // Oversampled samples 4k..4k+3 map to base sample k; for example, j = 9 maps to k = 2.
        auto& ratio = peakRatio[static_cast<size_t> (j / HalfBandOversampler::factor)];
        ratio = std::max (ratio, std::abs (x) / std::max (std::abs (y), 1.0e-6f));
        samples[j] = y;
    }

    return true;
}

void ClipStage::decayMeter (float blockPeak, int numSamples) noexcept
{
    // Holds the largest recent reduction and falls by 8 dB per second of audio.
    const auto fallen = meterDb - static_cast<float> (numSamples * 8.0 / sampleRate);
    meterDb = std::max ({fallen, blockPeak, 0.0f});
}
} // namespace knock
