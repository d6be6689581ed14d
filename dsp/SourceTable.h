#pragma once

#include <algorithm>
#include <array>

namespace knock
{
/** Per-source tuning of the detectors, indexed by the `source` choice. */
struct SourceTuning
{
    double lowEdgeHz, highEdgeHz;
    double fastReleaseMs, slowAttackMs, shortReleaseMs, longReleaseMs;
    double holdMs;
    double smashKeyFloorHz;
    double boomLowEdgeHz, boomHighEdgeHz;
};

inline constexpr std::array<SourceTuning, 6> sourceTable { {
    { 30, 16000, 40, 18, 40, 420, 45, 80, 30, 150 },        // KIT
    { 25, 300, 60, 26, 60, 520, 80, 20, 25, 250 },          // KICK
    { 150, 5000, 40, 13, 40, 360, 55, 110, 120, 4000 },     // SNARE
    { 3000, 18000, 16, 5, 16, 160, 28, 900, 3000, 18000 },  // HATS
    { 50, 2500, 60, 22, 60, 650, 70, 40, 50, 1500 },        // TOMS
    { 40, 12000, 80, 32, 80, 850, 80, 60, 30, 150 },        // ROOM
} };

/** The row for a source index, limited to the table. */
inline const SourceTuning& sourceTuning (int source) noexcept
{
    return sourceTable[static_cast<size_t> (std::clamp (source, 0, 5))];
}
} // namespace knock
