#pragma once

#include <algorithm>
#include <cmath>

namespace knock
{
/** Share of the ceiling that the soft knee spans for the `clipKnee` setting (0..100 %): 0 is a hard
    clip, 0.6 (at 100 %) starts bending at 40 % of the ceiling. Worked out once per block. */
inline float clipKneeFraction (float kneePercent) noexcept
{
    return std::clamp (kneePercent * 0.01f, 0.0f, 1.0f) * 0.6f;
}

/** The clipper's curve for one sample: below (1 - kneeFraction) x ceiling the sample passes; above
    it bends along a tanh toward the ceiling, which it never exceeds. kneeFraction 0 clips hard. */
inline float clipSample (float x, float ceiling, float kneeFraction) noexcept
{
    const auto magnitude = std::abs (x);

    if (kneeFraction > 0.0f)
    {
        const auto threshold = (1.0f - kneeFraction) * ceiling;

        if (! (magnitude > threshold))
            return x;

        const auto span = ceiling * kneeFraction;
        const auto bent = threshold + span * std::tanh ((magnitude - threshold) / span);
        return std::copysign (std::min (bent, ceiling), x);
    }

    if (! (magnitude > ceiling))
        return x;

    return std::copysign (ceiling, x);
}

/** Gain reduction (dB, >= 0) of the curve for an input x that came out as y. */
inline float clipReductionDb (float x, float y) noexcept
{
    return 20.0f * std::log10 (std::max (std::abs (x) / std::max (std::abs (y), 1.0e-6f), 1.0e-7f));
}
} // namespace knock
