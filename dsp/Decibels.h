#pragma once

#include <algorithm>
#include <cmath>

namespace knock
{
/** 0 dB, the most common value by far, is exactly 1 without a call. */
inline float dbToGain (float db) noexcept
{
    return db == 0.0f ? 1.0f : std::pow (10.0f, db * 0.05f);
}

inline float gainToDb (float gain) noexcept
{
    return 20.0f * std::log10 (std::max (gain, 1.0e-7f));
}
} // namespace knock
