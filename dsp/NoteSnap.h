#pragma once

#include <algorithm>
#include <cmath>

namespace knock
{
/** The nearest equal-tempered note to a frequency, with A = 440 Hz. */
inline float snapToNote (float frequencyHz) noexcept
{
    const auto semitones =
        std::round (12.0f * std::log2 (std::max (frequencyHz, 1.0e-3f) / 440.0f));
    return 440.0f * std::exp2 (semitones / 12.0f);
}
} // namespace knock
