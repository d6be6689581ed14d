#pragma once

#include <algorithm>
#include <cmath>

namespace knock
{
/** Feed-forward compressor ballistics shared by glue and smash: a peak detector, a soft-knee
    gain computer and smoothed gain reduction, with an optional programme-dependent release.
    The engine applies the gain; this only turns key samples into decibels of reduction. */
struct Compressor
{
    /** Takes the rate and clears the detector and the smoothed reduction. Coefficients follow
        the rate only at the next setParameters call. */
    void prepare (double newSampleRate) noexcept;

    /** Clears the detector and the smoothed reduction. The automatic-release envelope carries
        over, unless it is no longer a finite number. */
    void reset() noexcept;

    /** Ratio below 1 counts as 1; knee below 0.01 dB as 0.01 dB; times below 0.01 ms as 0.01 ms.
        With automaticRelease the release time is ignored: 100 ms fast, 1.4 s slow. */
    void setParameters (float thresholdDb,
                        float ratio,
                        float kneeDb,
                        float attackMs,
                        float releaseMs,
                        bool automaticRelease) noexcept;

    /** One key sample in, the smoothed gain reduction out (dB, >= 0). */
    float process (float key) noexcept
    {
        const auto level = detect (key);

        // Well below the knee the curve is 0: no need for the level in dB.
        return smooth (level < quietBelow ? 0.0f : targetFor (level, levelInDb (level)));
    }

    /** The peak detector alone: one key sample in, the detector's level out (linear). */
    float detect (float key) noexcept
    {
        const auto level = std::abs (key);

        if (envelope < level)
            envelope = level;
        else
            envelope += (level - envelope) * detectorCoeff;

        return envelope;
    }

    /** The detector's level in dB as process works it out (floored at -140 dB). */
    static float levelInDb (float level) noexcept
    {
        return 20.0f * std::log10 (std::max (level, 1.0e-7f));
    }

    /** The reduction the curve asks for at a detector level (dB); levelDb, that level in dB, is
        only read at or above quietBelow. */
    float targetFor (float level, float levelDb) const noexcept
    {
        return level < quietBelow ? 0.0f
                                  : std::min (staticCurve (levelDb - threshold), maxReductionDb);
    }

    /** Whether a detector level reaches the knee, where targetFor needs it in dB. */
    bool needsDb (float level) const noexcept { return !(level < quietBelow); }

    /** The smoothing alone: the reduction moves towards the curve's target, attack, release and
        the automatic release as set; returns the reduction (dB, >= 0). */
    float smooth (float target) noexcept
    {
        gainReduction +=
            (target - gainReduction) * (gainReduction < target ? attackCoeff : releaseCoeff);

        if (!automatic)
            return gainReduction;

        autoEnvelope += (target - autoEnvelope) *
                        (target > autoEnvelope ? attackCoeff * 0.05f : slowReleaseCoeff);

        // The slow envelope holds the release up after dense passages, but never more than
        // autoHoldLimitDb above the fast one.
        return std::max (gainReduction, std::min (autoEnvelope, gainReduction + autoHoldLimitDb));
    }

    /** Whether smooth (0) returns 0 and leaves everything as it is: nothing left to release. */
    bool settled() const noexcept
    {
        return gainReduction == 0.0f && (!automatic || autoEnvelope == 0.0f);
    }

    /** The curve's targets for a block of detector levels (linear) into targets (dB). levelDb is
        scratch of the same length; the levels in dB come from one vector pass over the block,
        and only when some level reaches the knee. Returns false, writing nothing, when every
        target is 0. */
    bool
    targetsFor (const float* levels, float* levelDb, float* targets, int numSamples) const noexcept;

    /** Reduction of the soft-knee curve for a level this many dB over the threshold. */
    float staticCurve (float overDb) const noexcept
    {
        const auto halfKnee = knee * 0.5f;

        if (overDb <= -halfKnee)
            return 0.0f;

        if (overDb >= halfKnee)
            return overDb * slope;

        const auto x = overDb + halfKnee;
        return x * x * slope / (2.0f * knee);
    }

    static constexpr float maxReductionDb = 48.0f;
    static constexpr float autoHoldLimitDb = 6.0f;

    double sampleRate = 48000.0;
    float threshold = 0.0f;          // dB
    float slope = 0.75f;             // 1 - 1 / ratio
    float knee = 6.0f;               // dB, at least 0.01
    float attackCoeff = 0.1f;        // gain-reduction attack
    float releaseCoeff = 0.001f;     // gain-reduction release (the fast one when automatic)
    float slowReleaseCoeff = 0.001f; // release of the automatic envelope
    float detectorCoeff = 0.01f;     // peak detector release
    float quietBelow = 0.0f;         // linear level safely under the knee's start
    float envelope = 0.0f;           // peak detector, linear
    float gainReduction = 0.0f;      // smoothed reduction, dB
    float autoEnvelope = 0.0f;       // slow reduction envelope of the automatic release, dB
    bool automatic = false;
};
} // namespace knock
