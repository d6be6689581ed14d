/*
 * Converts between decibels and linear gain; gains below 1e-7 read as -140 dB.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace knock
{
inline float dbToGain (float db) noexcept { return std::pow (10.0f, db * 0.05f); }

inline float gainToDb (float gain) noexcept
{
    return 20.0f * std::log10 (std::max (gain, 1.0e-7f));
}
} // namespace knock
