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
} // namespace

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
