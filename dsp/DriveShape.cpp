#include "dsp/DriveShape.h"

#include <cmath>

namespace knock
{
namespace
{
// Makeup per mode at drive 0, 6, 12, ..., 48 dB.
constexpr std::array<std::array<float, 9>, 5> driveTrimCurves { {
    { 0.524f, 0.38f, 0.215f, 0.142f, 0.11f, 0.095f, 0.087f, 0.082f, 0.08f },    // TAPE
    { 0.719f, 0.518f, 0.28f, 0.173f, 0.128f, 0.109f, 0.099f, 0.094f, 0.091f }, // TUBE
    { 0.575f, 0.408f, 0.21f, 0.13f, 0.103f, 0.091f, 0.084f, 0.081f, 0.079f },  // CRUNCH
    { 0.48f, 0.366f, 0.228f, 0.16f, 0.126f, 0.109f, 0.1f, 0.096f, 0.093f },    // FUZZ
    { 0.503f, 0.364f, 0.203f, 0.141f, 0.134f, 0.129f, 0.13f, 0.136f, 0.142f }, // FOLD
} };

// The tube curve's bias and its normalisation, worked out once.
const float tubeBias = std::tanh (0.35f);
const float tubeScale = 0.78f / (1.0f - tubeBias * tubeBias);

float tape (float x) noexcept
{
    const auto a = std::pow (std::pow (std::abs (x), 2.5f) + 1.0f, 0.4f);
    const auto u = x / a;
    return u + 0.04f * u * u;
}

float tube (float x) noexcept
{
    return (std::tanh (x + 0.35f) - tubeBias) * tubeScale;
}

float crunch (float x) noexcept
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

float fuzz (float x) noexcept
{
    const auto u = 2.5f * x;

    if (u >= 0.0f)
        return 1.0f - std::exp (-u);

    return -0.72f * (1.0f - std::exp (0.6f * u));
}

float fold (float x) noexcept
{
    return 0.9f * std::sin (1.35f * x);
}
} // namespace

float driveShape (int mode, float x) noexcept
{
    switch (mode)
    {
        case 1: return tube (x);
        case 2: return crunch (x);
        case 3: return fuzz (x);
        case 4: return fold (x);
        default: return tape (x);
    }
}

float driveTrim (int mode, float driveDb) noexcept
{
    const auto& row = driveTrimCurves[static_cast<size_t> (std::clamp (mode, 0, 4))];

    // Written so that a NaN drive lands on the 0 dB end instead of an undefined index.
    const auto p = driveDb / 6.0f;
    const auto position = p > 0.0f ? std::min (p, 8.0f) : 0.0f;
    const auto i = std::min (static_cast<int> (position), 7);
    const auto lower = row[static_cast<size_t> (i)];
    const auto upper = row[static_cast<size_t> (i + 1)];
    return lower + (upper - lower) * (position - static_cast<float> (i));
}
} // namespace knock
