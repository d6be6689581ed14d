#pragma once

#include <juce_core/juce_core.h>

namespace knock
{
// Value-to-text functions of the level parameters: (value in the parameter's units, max length).
// All ignore the maximum length; they are pure and safe on any thread.
juce::String formatDecibelsSigned (float value, int maximumLength);
juce::String formatDecibels (float value, int maximumLength);
juce::String formatPercent (float value, int maximumLength);
juce::String formatPercentSigned (float value, int maximumLength);
juce::String formatFrequency (float value, int maximumLength);
juce::String formatMilliseconds (float value, int maximumLength);
juce::String formatSeconds (float value, int maximumLength);
juce::String formatPlain (float value, int maximumLength);
} // namespace knock
