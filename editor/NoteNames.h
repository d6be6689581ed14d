#pragma once

#include <juce_core/juce_core.h>

namespace knock
{
/** The musical note nearest a frequency, with its octave (middle C is C4) and, when off pitch,
    the offset in cents: "A4", "G1 +35c", "B1 -49c". */
juce::String noteNameForFrequency (float frequencyHz);
} // namespace knock
