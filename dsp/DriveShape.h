#pragma once

#include <algorithm>
#include <array>

namespace knock
{
/** Gain in front of the shaper per `driveMode` (TAPE, TUBE, CRUNCH, FUZZ, FOLD). */
inline constexpr std::array<float, 5> drivePreGains { 1.4f, 1.3f, 1.25f, 1.0f, 1.2f };

/** The pre-gain for a mode index, limited to the table. */
inline float drivePreGainAt (int mode) noexcept
{
    return drivePreGains[static_cast<size_t> (std::clamp (mode, 0, 4))];
}

/** The saturation curve of a drive mode: 0 TAPE, 1 TUBE, 2 CRUNCH, 3 FUZZ, 4 FOLD; any other
    mode gives TAPE. Shared by the audio path and the drive pictures. */
float driveShape (int mode, float x) noexcept;

/** Makeup factor after the shaper for a mode and drive (dB), interpolated from a 6 dB grid
    over 0..48 dB and held at the ends. Keeps the driven level about even. */
float driveTrim (int mode, float driveDb) noexcept;
} // namespace knock
