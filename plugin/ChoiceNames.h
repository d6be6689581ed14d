/*
 * Display names for the choice parameters; entry i of each array names choice value i. As C++17
 * inline variables, each array is a single instance shared by every file that includes this
 * header.
 */
#pragma once

#include <juce_core/juce_core.h>

namespace knock
{
// Entries of the choice parameters, index first. The source names double as preset categories.
inline const juce::StringArray sourceNames { "KIT", "KICK", "SNARE", "HATS", "TOMS", "ROOM" };
inline const juce::StringArray driveModeNames { "TAPE", "TUBE", "CRUNCH", "FUZZ", "FOLD" };
inline const juce::StringArray boomModeNames { "RESONATE", "SUB" };
inline const juce::StringArray roomModeNames { "ROOM", "STUDIO", "GATED", "REVERSE" };
inline const juce::StringArray glueRatioNames { "1.5:1", "2:1", "4:1", "10:1" };
inline const juce::StringArray glueAttackNames { "0.1", "0.3", "1", "3", "10", "30" };
// AUTO is the last release entry, at index 4, after the four timed values.
inline const juce::StringArray glueReleaseNames { "0.1", "0.3", "0.6", "1.2", "AUTO" };
inline const juce::StringArray keySourceNames { "INTERNAL", "SIDECHAIN" };
inline const juce::StringArray duckTargetNames { "WHOLE BUS", "ROOM ONLY" };
} // namespace knock
