#pragma once

#include <algorithm>
#include <cmath>

namespace knock
{
/** One-pole smoothing coefficient for time constant T (seconds) at a sample rate:
    the share of the remaining distance covered per sample. */
inline float coefficient (double timeSeconds, double sampleRate)
{
    return static_cast<float> (1.0 - std::exp (-1.0 / (sampleRate * timeSeconds)));
}

/** The same for a time that comes from a parameter or table, kept away from zero. */
inline float coefficientLimited (double timeSeconds, double sampleRate)
{
    return coefficient (std::max (timeSeconds, 1.0e-5), sampleRate);
}
} // namespace knock
