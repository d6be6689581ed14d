/*
 * Formats parameter values for display, picking decimals and units from the value's size: decibels
 * get one decimal below 10, frequencies switch to kHz at 1000, times switch between milliseconds
 * and seconds, and the signed forms add a plus only to positive numbers.
 */
#include "plugin/ValueText.h"

namespace knock
{
namespace
{
juce::String fixed (double value, int decimals) { return juce::String (value, decimals); }

// Six significant digits, no trailing zeros: 12, -18, 12.3.
juce::String general (double value) { return juce::String (value, 0); }

juce::String rounded (float value) { return juce::String (juce::roundToInt (value)); }
} // namespace

juce::String formatDecibelsSigned (float value, int)
{
    const auto number = std::abs (value) < 10.0f ? fixed (value, 1) : general (value);
    // The plus needs more than 0.05, so a small positive such as 0.04, shown as 0.0, gets no sign;
    // 12.3 gives "+12.3 dB", and negatives bring their own minus.
    return (value > 0.05f ? "+" : "") + number + " dB";
}

juce::String formatDecibels (float value, int) { return fixed (value, 1) + " dB"; }

juce::String formatPercent (float value, int) { return rounded (value) + "%"; }

juce::String formatPercentSigned (float value, int)
{
    const auto n = juce::roundToInt (value);
    // The sign follows the rounded number, so 0.4 gives "0%" rather than "+0%".
    return (n > 0 ? "+" : "") + juce::String (n) + "%";
}

juce::String formatFrequency (float value, int)
{
    if (value >= 1000.0f)
        return fixed (value / 1000.0f, value < 10000.0f ? 2 : 1) + " kHz";

    return rounded (value) + " Hz";
}

juce::String formatMilliseconds (float value, int)
{
    return (value < 10.0f ? fixed (value, 1) : rounded (value)) + " ms";
}

juce::String formatSeconds (float value, int)
{
    // 0.25 gives "250 ms"; 1.5 gives "1.50 s".
    if (value < 1.0f)
        return rounded (value * 1000.0f) + " ms";

    return fixed (value, 2) + " s";
}

juce::String formatPlain (float value, int) { return fixed (value, 2); }
} // namespace knock
