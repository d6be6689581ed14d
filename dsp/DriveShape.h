#pragma once

#include <algorithm>
#include <array>
#include <cmath>

namespace knock
{
/** Gain in front of the shaper per `driveMode` (TAPE, TUBE, CRUNCH, FUZZ, FOLD). */
inline constexpr std::array<float, 5> drivePreGains { 1.4f, 1.3f, 1.25f, 1.0f, 1.2f };

/** The pre-gain for a mode index, limited to the table. */
inline float drivePreGainAt (int mode) noexcept
{
    return drivePreGains[static_cast<size_t> (std::clamp (mode, 0, 4))];
}

/** The five curves, inline so that a loop over one mode can be compiled for it. */
namespace driveCurve
{
// The tube curve's bias and its normalisation, worked out once.
inline const float tubeBias = std::tanh (0.35f);
inline const float tubeScale = 0.78f / (1.0f - tubeBias * tubeBias);

inline float tape (float x) noexcept
{
    const auto a = std::pow (std::pow (std::abs (x), 2.5f) + 1.0f, 0.4f);
    const auto u = x / a;
    return u + 0.04f * u * u;
}

inline float tube (float x) noexcept { return (std::tanh (x + 0.35f) - tubeBias) * tubeScale; }

inline float crunch (float x) noexcept
{
    const auto magnitude = std::abs (x);

    if (magnitude < 0.8f)
        return x;

    const auto sign = x < 0.0f ? -1.0f : 1.0f;

    if (magnitude > 1.2f)
        return sign;

    // A parabola joining the straight part at 0.8 and flat at 1 from 1.2, slopes matching.
    const auto a = magnitude - 0.8f;
    return sign * (a + 0.8f - 1.25f * a * a);
}

inline float fuzz (float x) noexcept
{
    const auto u = 2.5f * x;

    if (u >= 0.0f)
        return 1.0f - std::exp (-u);

    return -0.72f * (1.0f - std::exp (0.6f * u));
}

inline float fold (float x) noexcept { return 0.9f * std::sin (1.35f * x); }
} // namespace driveCurve

/** The curve of one mode, chosen at compile time; Mode outside 1..4 gives TAPE. */
template <int Mode> inline float driveShapeOf (float x) noexcept
{
    if constexpr (Mode == 1)
        return driveCurve::tube (x);
    else if constexpr (Mode == 2)
        return driveCurve::crunch (x);
    else if constexpr (Mode == 3)
        return driveCurve::fuzz (x);
    else if constexpr (Mode == 4)
        return driveCurve::fold (x);
    else
        return driveCurve::tape (x);
}

/** The saturation curve of a drive mode: 0 TAPE, 1 TUBE, 2 CRUNCH, 3 FUZZ, 4 FOLD; any other
    mode gives TAPE. Shared by the audio path and the drive pictures. */
float driveShape (int mode, float x) noexcept;

/** driveShape over a block, in place, for the audio path: the same curves worked four samples at
    a time, with vector tanh, exp, sin and logarithms (within about 1e-6 of the curves). */
void driveShapeBlock (int mode, float* samples, int numSamples) noexcept;

/** Makeup factor after the shaper for a mode and drive (dB), interpolated from a 6 dB grid
    over 0..48 dB and held at the ends. Keeps the driven level about even. */
float driveTrim (int mode, float driveDb) noexcept;
} // namespace knock
