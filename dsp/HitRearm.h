#pragma once

#include <algorithm>

namespace knock
{
/** Re-arming of a hit detector: a new hit may start only while the fast envelope is climbing out
    of a trough, that is once it has risen by a margin above the lowest point it fell to after the
    last hit (and until it falls back by the margin). A hit shorter than the slow envelope's attack
    leaves the slow envelope far below the fast one, and both then fall at the same rate: without
    this rule the hit's own decay, or the decay of a hit inside the hold, would count as a new hit
    as soon as the hold ends. */
struct HitRearm
{
    /** 2 dB: above the wobble of a decaying envelope, below the rise that any hit starts with
        before the detector's own threshold is reached. */
    static constexpr float margin = 1.2589254f;

    /** Ready for the first hit. */
    void reset() noexcept
    {
        phase = Phase::rise;
        extreme = 0.0f;
    }

    /** A hit has started at this envelope level. */
    void triggered (float fastEnvelope) noexcept
    {
        phase = Phase::afterHit;
        extreme = fastEnvelope;
    }

    /** Once per sample, before the trigger test; true when a new hit may start. */
    bool update (float fastEnvelope, bool holdOver) noexcept
    {
        switch (phase)
        {
            case Phase::afterHit: // waits for the hit to fall away; a sound that stays up is
                                  // watched from the end of the hold
                extreme = std::max (extreme, fastEnvelope);
                if (fastEnvelope * margin < extreme || holdOver)
                    enter (Phase::trough, fastEnvelope);
                break;
            case Phase::trough:
                if (fastEnvelope < extreme)
                    extreme = fastEnvelope;
                else if (fastEnvelope > extreme * margin)
                    enter (Phase::rise, fastEnvelope);
                break;
            case Phase::rise:
                if (fastEnvelope > extreme)
                    extreme = fastEnvelope;
                else if (fastEnvelope * margin < extreme)
                    enter (Phase::trough, fastEnvelope);
                break;
        }
        return phase == Phase::rise;
    }

    enum class Phase
    {
        afterHit,
        trough,
        rise
    };

    Phase phase = Phase::rise;
    /** The peak while falling away from a hit or rising, the lowest point in a trough. */
    float extreme = 0.0f;

private:
    void enter (Phase next, float level) noexcept
    {
        phase = next;
        extreme = level;
    }
};
} // namespace knock
