#include "dsp/DriveStage.h"

#include "dsp/Coefficient.h"
#include "dsp/Decibels.h"
#include "dsp/DriveShape.h"

#include <algorithm>
#include <cmath>

namespace knock
{
namespace
{
constexpr double rampSeconds = 0.02;
constexpr double dcBlockerHz = 8.0;
// Longer than the oversampler's memory and the tilt and damping filters' ring.
constexpr int quietSpan = 512;
} // namespace

void DriveStage::prepare (double newSampleRate, int maxBlock)
{
    sampleRate = newSampleRate;
    aligned.prepare (maxBlock);
    const auto maxUp = static_cast<size_t> (HalfBandOversampler::factor * maxBlock);
    preSteps.assign (maxUp, 0.0f);
    makeupSteps.assign (maxUp, 0.0f);
    fadeSteps.assign (static_cast<size_t> (maxBlock), 0.0f);

    const auto oversampledRate = sampleRate * HalfBandOversampler::factor;
    preGain.coefficient = coefficient (rampSeconds, oversampledRate);
    makeup.coefficient = coefficient (rampSeconds, oversampledRate);
    mixFade.coefficient = coefficient (rampSeconds, sampleRate);

    for (auto& blocker : dcBlocker)
        blocker.setCutoff (dcBlockerHz, sampleRate);
    reset();
}

void DriveStage::reset() noexcept
{
    aligned.reset();
    clearFilters();
    mixFade.value = 0.0f;
    running = false;
    quiet.reset();
}

void DriveStage::clearFilters() noexcept
{
    for (auto* pair : {&tiltLow, &tiltHigh, &damp})
        for (auto& section : *pair)
            section.reset();
    for (auto& blocker : dcBlocker)
        blocker.reset();
}

void DriveStage::setTone (float driveTone, float driveDamp) noexcept
{
    const auto oversampledRate = sampleRate * HalfBandOversampler::factor;
    const auto tiltDb = static_cast<double> (driveTone) * 0.09;

    for (size_t c = 0; c < 2; ++c)
    {
        tiltLow[c].setLowShelf (oversampledRate, 700.0, 0.6, -tiltDb);
        tiltHigh[c].setHighShelf (oversampledRate, 700.0, 0.6, tiltDb);
        damp[c].setLowPass (
            oversampledRate, std::min (static_cast<double> (driveDamp), 22000.0), 0.707);
    }
}

void DriveStage::snap (const EngineParams& params) noexcept
{
    preGain.value = dbToGain (params.drive) * drivePreGainAt (params.driveMode);
    makeup.value = driveTrim (params.driveMode, params.drive);
}

void DriveStage::process (const EngineParams& params, float* const* io, int numSamples) noexcept
{
    const auto n = numSamples;
    // Below 3 dB of drive the driven sound is blended in gradually; at 0 dB the stage is clean.
    const auto mixTarget =
        params.driveOn ? std::clamp (params.drive / 3.0f, 0.0f, 1.0f) * params.driveMix : 0.0f;
    const auto active = (params.driveOn && mixTarget > 0.0f) || mixFade.value > 1.0e-4f;

    // The clean side always carries the oversampler's latency, so the timing never changes.
    aligned.delayClean (io, n);

    const auto blockerSettled = std::abs (dcBlocker[0].state) <= QuietRun::level &&
                                std::abs (dcBlocker[1].state) <= QuietRun::level;

    if (quiet.update (io, 2, n, quietSpan) && blockerSettled && active)
    {
        // Silence in and nothing left ringing: the driven side could only give silence too.
        // The gains glide on as they would, and the next loud block starts from clean filters.
        rampGains (params, HalfBandOversampler::factor * n);
        mixFade.run (mixTarget, fadeSteps.data(), n);
        aligned.passClean (io, n);
        running = false;
        return;
    }

    if (!active)
    {
        aligned.passClean (io, n);

        mixFade.value = 0.0f;
        running = false;
        return;
    }

    if (!running)
    {
        // Starting from silence keeps stale filter memory out of the fade-in.
        aligned.oversampler.reset();
        clearFilters();
        running = true;
    }

    aligned.oversampler.processUp (io, n);
    const auto upCount = HalfBandOversampler::factor * n;

    const auto tiltOn = std::abs (params.driveTone) > 0.05f;
    const auto dampOn = params.driveDamp < 19900.0f;

    // Both channels follow the same smoother trajectories, worked out once.
    rampGains (params, upCount);
    const auto* pre = preSteps.data();
    const auto* trim = makeupSteps.data();

    auto* left = aligned.oversampler.channel (0);
    auto* right = aligned.oversampler.channel (1);

    // The filters run both channels in one loop, so that their recursions overlap.
    if (tiltOn)
        for (int j = 0; j < upCount; ++j)
        {
            left[j] = static_cast<float> (tiltHigh[0].process (tiltLow[0].process (left[j])));
            right[j] = static_cast<float> (tiltHigh[1].process (tiltLow[1].process (right[j])));
        }

    for (auto* samples : {left, right})
    {
        for (int j = 0; j < upCount; ++j)
            samples[j] *= pre[j];

        driveShapeBlock (params.driveMode, samples, upCount);

        for (int j = 0; j < upCount; ++j)
            samples[j] *= trim[j];
    }

    if (dampOn)
        for (int j = 0; j < upCount; ++j)
        {
            left[j] = static_cast<float> (damp[0].process (left[j]));
            right[j] = static_cast<float> (damp[1].process (right[j]));
        }

    aligned.oversampler.processDown (io, n);

    mixFade.run (mixTarget, fadeSteps.data(), n);
    const auto* fades = fadeSteps.data();
    auto* outLeft = io[0];
    auto* outRight = io[1];
    const auto* dryLeft = aligned.clean (0);
    const auto* dryRight = aligned.clean (1);

    auto blockLeft = dcBlocker[0], blockRight = dcBlocker[1];

    // Both channels in one loop, so that their two blockers' recursions overlap.
    for (int k = 0; k < n; ++k)
    {
        const auto l = outLeft[k];
        const auto r = outRight[k];
        const auto highLeft = static_cast<float> (l - blockLeft.processLowPass (l));
        const auto highRight = static_cast<float> (r - blockRight.processLowPass (r));
        outLeft[k] = dryLeft[k] + (highLeft - dryLeft[k]) * fades[k];
        outRight[k] = dryRight[k] + (highRight - dryRight[k]) * fades[k];
    }

    dcBlocker[0] = blockLeft;
    dcBlocker[1] = blockRight;
}

void DriveStage::rampGains (const EngineParams& params, int upCount) noexcept
{
    const auto mode = params.driveMode;
    preGain.run (dbToGain (params.drive) * drivePreGainAt (mode), preSteps.data(), upCount);
    makeup.run (driveTrim (mode, params.drive), makeupSteps.data(), upCount);
}
} // namespace knock
