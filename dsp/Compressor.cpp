/*
 * Fills in the compressor's coefficients and state from the rate and the settings, and turns
 * blocks of detector levels into curve targets. prepare stores the rate and clears the state
 * through reset, but only setParameters recomputes the coefficients, so it must follow prepare.
 * targetsFor skips the decibel conversion for a block when no level reaches the knee.
 */
#include "dsp/Compressor.h"

#include "dsp/Coefficient.h"
#include "dsp/VectorMath.h"

namespace knock
{
namespace
{
constexpr double detectorReleaseSeconds = 0.006;
constexpr double autoFastReleaseSeconds = 0.1;
constexpr double autoSlowReleaseSeconds = 1.4;
constexpr float minKneeDb = 0.01f;
} // namespace

void Compressor::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    reset();
}

void Compressor::reset() noexcept
{
    envelope = 0.0f;
    gainReduction = 0.0f;

    // A non-finite key can poison the slow envelope; it must not survive the reset that follows.
    if (!std::isfinite (autoEnvelope))
        autoEnvelope = 0.0f;
}

void Compressor::setParameters (float thresholdDb,
                                float ratio,
                                float kneeDb,
                                float attackMs,
                                float releaseMs,
                                bool automaticRelease) noexcept
{
    threshold = thresholdDb;
    knee = kneeDb > minKneeDb ? kneeDb : minKneeDb;
    // Ratio 4 gives slope 0.75, so three quarters of the overshoot is removed; any ratio at or
    // below 1 gives 0, which means no reduction.
    slope = 1.0f - 1.0f / std::max (ratio, 1.0f);
    // A hair under the knee's start, so that rounding can never put a level on the wrong side.
    quietBelow = static_cast<float> (std::pow (10.0, (threshold - knee * 0.5f) / 20.0) * 0.9999);

    attackCoeff = coefficientLimited (static_cast<double> (attackMs) * 0.001, sampleRate);
    automatic = automaticRelease;

    if (automatic)
    {
        releaseCoeff = coefficient (autoFastReleaseSeconds, sampleRate);
        slowReleaseCoeff = coefficient (autoSlowReleaseSeconds, sampleRate);
    }
    else
    {
        releaseCoeff = coefficientLimited (static_cast<double> (releaseMs) * 0.001, sampleRate);
        slowReleaseCoeff = releaseCoeff;
    }

    detectorCoeff = coefficient (detectorReleaseSeconds, sampleRate);
}

bool Compressor::targetsFor (const float* levels,
                             float* levelDb,
                             float* targets,
                             int numSamples) const noexcept
{
    // Any level at or above quietBelow forces the decibel pass for the whole block.
    bool loud = false;
    for (int k = 0; k < numSamples; ++k)
        loud |= needsDb (levels[k]);

    if (!loud)
        return false;

    VectorMath::gainToDb (levels, levelDb, numSamples);

    // targetFor returns 0 for quiet samples without reading their levelDb.
    for (int k = 0; k < numSamples; ++k)
        targets[k] = targetFor (levels[k], levelDb[k]);

    return true;
}
} // namespace knock
