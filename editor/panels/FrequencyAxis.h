#pragma once

#include <juce_graphics/juce_graphics.h>

namespace knock
{
/** The logarithmic axis of the module pictures: 20 Hz at area's left edge, 20 kHz at its right. */
double xToFreq (float x, juce::Rectangle<float> area);

/** The inverse of xToFreq: the x of a frequency in Hz. */
float freqToX (double hz, juce::Rectangle<float> area);
} // namespace knock
