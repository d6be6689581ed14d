#pragma once

#include <juce_core/juce_core.h>

namespace knock
{
/** The band the detectors listen to for a source choice (0 KIT .. 5 ROOM, clamped). */
juce::String sourceBandText (int source);
} // namespace knock
