#pragma once

#include <algorithm>
#include <array>

namespace knock
{
/** Ratios of the `glueRatio` choice (1.5:1, 2:1, 4:1, 10:1). */
inline constexpr std::array<float, 4> glueRatios { 1.5f, 2.0f, 4.0f, 10.0f };

/** Attack times of the `glueAttack` choice, ms. */
inline constexpr std::array<float, 6> glueAttackMs { 0.1f, 0.3f, 1.0f, 3.0f, 10.0f, 30.0f };

/** Release times of the `glueRelease` choice, seconds; the negative last entry is AUTO. */
inline constexpr std::array<float, 5> glueReleaseSeconds { 0.1f, 0.3f, 0.6f, 1.2f, -1.0f };

/** Table lookups with the choice index limited to the table. */
inline float glueRatioAt (int index) noexcept
{
    return glueRatios[static_cast<size_t> (std::clamp (index, 0, 3))];
}

inline float glueAttackMsAt (int index) noexcept
{
    return glueAttackMs[static_cast<size_t> (std::clamp (index, 0, 5))];
}

inline float glueReleaseSecondsAt (int index) noexcept
{
    return glueReleaseSeconds[static_cast<size_t> (std::clamp (index, 0, 4))];
}

/** Threshold for the `glue` amount (0..100 %): 0 to -40 dB. */
inline float glueThresholdDb (float gluePercent) noexcept
{
    return gluePercent * -0.4f;
}

/** Automatic makeup, dB: 35 % of the reduction a 0 dBFS peak would get at this amount and ratio.
    The user's own makeup is added on top by the caller. */
inline float glueAutoMakeupDb (float gluePercent, float ratio) noexcept
{
    return (1.0f - 1.0f / ratio) * (gluePercent * 0.4f) * 0.35f;
}
} // namespace knock
