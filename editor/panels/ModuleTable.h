#pragma once

#include <array>

namespace knock
{
/** The module order every tab, panel and card indexes by: 0 PUNCH .. 7 OUTPUT. */
inline constexpr std::array<const char*, 8> moduleNames {
    "PUNCH", "GLUE", "SMASH", "DRIVE", "BOOM", "ROOM", "TONE", "OUTPUT"};

/** Each module's on switch, in the same order; OUTPUT's is the clipper's. */
inline constexpr std::array<const char*, 8> moduleSwitchIds {
    "punchOn", "glueOn", "smashOn", "driveOn", "boomOn", "roomOn", "toneOn", "clipOn"};
} // namespace knock
