#pragma once

#include <array>

namespace knock
{
// Values behind the chain's choice parameters, indexed by the choice.
inline constexpr std::array<float, 4> glueRatios {1.5f, 2.0f, 4.0f, 10.0f};
inline constexpr std::array<float, 6> glueAttackMs {0.1f, 0.3f, 1.0f, 3.0f, 10.0f, 30.0f};
/** -1 marks the automatic release. */
inline constexpr std::array<float, 5> glueReleaseSeconds {0.1f, 0.3f, 0.6f, 1.2f, -1.0f};
/** Gain in front of each drive curve, by drive mode. */
inline constexpr std::array<float, 5> drivePreGains {1.4f, 1.3f, 1.25f, 1.0f, 1.2f};
} // namespace knock
