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

/** The work at the oversampled rate for one channel, compiled per mode: tilt, pre-gain, curve,
    makeup trim and damping. */
template <int Mode>
void shapeOversampled (float* samples,
                       int count,
                       bool tiltOn,
                       bool dampOn,
                       Biquad& tiltLow,
                       Biquad& tiltHigh,
                       Biquad& damp,
                       Smoother& preGain,
                       float preTarget,
                       Smoother& makeup,
                       float trimTarget) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        auto u = samples[j];

        if (tiltOn)
            u = static_cast<float> (tiltHigh.process (tiltLow.process (u)));

        const auto pre = preGain.step (preTarget);
        auto v = driveShapeOf<Mode> (pre * u) * makeup.step (trimTarget);

        if (dampOn)
            v = static_cast<float> (damp.process (v));

        samples[j] = v;
    }
}

using ShapeLoop = decltype (&shapeOversampled<0>);

ShapeLoop shapeLoopFor (int mode) noexcept
{
    switch (mode)
    {
        case 1:
            return shapeOversampled<1>;
        case 2:
            return shapeOversampled<2>;
        case 3:
            return shapeOversampled<3>;
        case 4:
            return shapeOversampled<4>;
        default:
            return shapeOversampled<0>;
    }
}
} // namespace

void DriveStage::prepare (double newSampleRate, int maxBlock)
{
    sampleRate = newSampleRate;
    aligned.prepare (maxBlock);

    const auto oversampledRate = sampleRate * HalfBandOversampler::factor;
    preGain.coefficient = coefficient (rampSeconds, oversampledRate);
    makeup.coefficient = coefficient (rampSeconds, oversampledRate);
    mixFade.coefficient = coefficient (rampSeconds, sampleRate);
    reset();
}

void DriveStage::reset() noexcept
{
    aligned.reset();
    for (auto* pair : {&tiltLow, &tiltHigh, &damp})
        for (auto& section : *pair)
            section.reset();
    for (auto& blocker : dcBlocker)
        blocker.reset();
    mixFade.value = 0.0f;
    running = false;
    quiet.reset();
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
        dcBlocker[c].setCutoff (dcBlockerHz, sampleRate);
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
        const auto preTarget = dbToGain (params.drive) * drivePreGainAt (params.driveMode);
        const auto trimTarget = driveTrim (params.driveMode, params.drive);
        for (int j = 0; j < HalfBandOversampler::factor * n; ++j)
        {
            preGain.step (preTarget);
            makeup.step (trimTarget);
        }
        for (int k = 0; k < n; ++k)
            mixFade.step (mixTarget);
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
        for (auto* pair : {&tiltLow, &tiltHigh, &damp})
            for (auto& section : *pair)
                section.reset();
        for (auto& blocker : dcBlocker)
            blocker.reset();
        running = true;
    }

    aligned.oversampler.processUp (io, n);
    const auto upCount = HalfBandOversampler::factor * n;

    const auto mode = params.driveMode;
    const auto preTarget = dbToGain (params.drive) * drivePreGainAt (mode);
    const auto trimTarget = driveTrim (mode, params.drive);
    const auto tiltOn = std::abs (params.driveTone) > 0.05f;
    const auto dampOn = params.driveDamp < 19900.0f;

    // Both channels follow the same smoother trajectory from the same start.
    const auto preStart = preGain.value;
    const auto makeupStart = makeup.value;

    // The curve is picked once per block; the loop is compiled for each.
    const auto shape = shapeLoopFor (mode);

    for (size_t c = 0; c < 2; ++c)
    {
        preGain.value = preStart;
        makeup.value = makeupStart;
        shape (aligned.oversampler.channel (static_cast<int> (c)),
               upCount,
               tiltOn,
               dampOn,
               tiltLow[c],
               tiltHigh[c],
               damp[c],
               preGain,
               preTarget,
               makeup,
               trimTarget);
    }

    aligned.oversampler.processDown (io, n);

    const auto fadeStart = mixFade.value;

    for (size_t c = 0; c < 2; ++c)
    {
        auto* samples = io[c];
        const auto* dry = aligned.clean (static_cast<int> (c));
        auto& blocker = dcBlocker[c];
        mixFade.value = fadeStart;

        for (int k = 0; k < n; ++k)
        {
            const auto x = samples[k];
            const auto h = static_cast<float> (x - blocker.processLowPass (x));
            const auto fade = mixFade.step (mixTarget);
            samples[k] = dry[k] + (h - dry[k]) * fade;
        }
    }
}
} // namespace knock
