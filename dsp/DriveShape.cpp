#include "dsp/DriveShape.h"

#include <xsimd/xsimd.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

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

using Batch = xsimd::batch<float>;
constexpr int width = static_cast<int> (Batch::size);

/** Runs curve over whole batches in place, then over the zero-padded rest, so that every sample
    goes through the same code wherever it sits in the block. */
template <typename Curve>
void overBatches (float* samples, int numSamples, Curve curve) noexcept
{
    int i = 0;

    for (; i + width <= numSamples; i += width)
        curve (Batch::load_unaligned (samples + i)).store_unaligned (samples + i);

    if (i < numSamples)
    {
        alignas (16) float rest[width] = {};
        std::copy (samples + i, samples + numSamples, rest);
        curve (Batch::load_aligned (rest)).store_aligned (rest);
        std::copy (rest, rest + numSamples - i, samples + i);
    }
}

Batch tape (Batch x) noexcept
{
    // |x|^2.5 as x^2 sqrt |x|: three roundings instead of a logarithm and a power.
    const auto magnitude = xsimd::abs (x);
    // Held below 1e36 so that no input, however absurd, makes the steps below overflow.
    const auto c = xsimd::min (x * x * xsimd::sqrt (magnitude) + Batch (1.0f), Batch (1.0e36f));

    // 1 / a = c^-0.4 = w^2 with w = c^-0.2: a first guess from c's exponent bits, then four
    // Newton steps w (6 - c w^5) / 5, each squaring the error (7 % -> 2e-2, 7e-4, 1e-6, then
    // float rounding).
    using Ints = xsimd::batch<int32_t>;
    const auto bits = xsimd::to_float (xsimd::bitwise_cast<Ints> (c));
    auto w =
        xsimd::bitwise_cast<Batch> (xsimd::to_int (Batch (1277970405.0f) - Batch (0.2f) * bits));

    for (int step = 0; step < 4; ++step)
    {
        const auto w2 = w * w;
        w = w * (Batch (6.0f) - c * (w2 * w2 * w)) * Batch (0.2f);
    }

    const auto u = x * (w * w);
    return u + Batch (0.04f) * u * u;
}

Batch tube (Batch x) noexcept
{
    return (xsimd::tanh (x + Batch (0.35f)) - Batch (driveCurve::tubeBias)) *
           Batch (driveCurve::tubeScale);
}

Batch crunch (Batch x) noexcept
{
    const auto magnitude = xsimd::abs (x);
    const auto sign = xsimd::select (x < Batch (0.0f), Batch (-1.0f), Batch (1.0f));
    const auto a = magnitude - Batch (0.8f);
    const auto parabola = sign * (a + Batch (0.8f) - Batch (1.25f) * a * a);
    const auto bent = xsimd::select (magnitude > Batch (1.2f), sign, parabola);
    return xsimd::select (magnitude < Batch (0.8f), x, bent);
}

Batch fuzz (Batch x) noexcept
{
    const auto u = Batch (2.5f) * x;
    const auto rising = u >= Batch (0.0f);
    const auto rise = Batch (1.0f) - xsimd::exp (xsimd::select (rising, -u, Batch (0.6f) * u));
    return xsimd::select (rising, rise, Batch (-0.72f) * rise);
}

Batch fold (Batch x) noexcept { return Batch (0.9f) * xsimd::sin (Batch (1.35f) * x); }
} // namespace

void driveShapeBlock (int mode, float* samples, int numSamples) noexcept
{
    switch (mode)
    {
        case 1:
            overBatches (samples, numSamples, tube);
            break;
        case 2:
            overBatches (samples, numSamples, crunch);
            break;
        case 3:
            overBatches (samples, numSamples, fuzz);
            break;
        case 4:
            overBatches (samples, numSamples, fold);
            break;
        default:
            overBatches (samples, numSamples, tape);
            break;
    }
}

float driveShape (int mode, float x) noexcept
{
    switch (mode)
    {
        case 1: return driveShapeOf<1> (x);
        case 2: return driveShapeOf<2> (x);
        case 3: return driveShapeOf<3> (x);
        case 4: return driveShapeOf<4> (x);
        default: return driveShapeOf<0> (x);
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
