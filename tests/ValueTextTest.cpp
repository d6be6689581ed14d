/*
 * Checks the text each value formatter gives for a value, through one table of cases. Each case
 * names a formatter, a value and the exact text expected. The first test runs every case with a
 * generous length limit of 100. The second shows that a short limit does not cut the text. Several
 * cases sit at rounding or unit edges: 999.5 gives "1000 Hz" but 1000 gives "1.00 kHz", and 9.96
 * dB gives "+10.0 dB".
 */
#include "plugin/ValueText.h"

#include <gtest/gtest.h>

namespace
{
using Formatter = juce::String (*) (float, int);

// One row of the table: which formatter, what it is given and what it must return.
struct Case
{
    // Label for failure messages only; rows of the same formatter share it.
    const char* name;
    // The int is the maximum text length, which the tests pass as 100 or 2.
    Formatter format;
    float value;
    const char* expected;
};

const Case cases[] = {
    { "dBSigned", knock::formatDecibelsSigned, 0.0f, "0.0 dB" },
    { "dBSigned", knock::formatDecibelsSigned, 0.1f, "+0.1 dB" },
    { "dBSigned", knock::formatDecibelsSigned, -3.0f, "-3.0 dB" },
    { "dBSigned", knock::formatDecibelsSigned, 9.96f, "+10.0 dB" },
    { "dBSigned", knock::formatDecibelsSigned, 12.0f, "+12 dB" },
    { "dBSigned", knock::formatDecibelsSigned, 12.3f, "+12.3 dB" },
    { "dBSigned", knock::formatDecibelsSigned, -18.0f, "-18 dB" },
    { "dBSigned", knock::formatDecibelsSigned, 14.0f, "+14 dB" },
    { "dBSigned", knock::formatDecibelsSigned, 0.05f, "0.1 dB" },
    { "dBSigned", knock::formatDecibelsSigned, 0.03f, "0.0 dB" },
    { "dBSigned", knock::formatDecibelsSigned, -24.0f, "-24 dB" },
    { "dB", knock::formatDecibels, -0.3f, "-0.3 dB" },
    { "dB", knock::formatDecibels, 24.0f, "24.0 dB" },
    { "dB", knock::formatDecibels, 0.0f, "0.0 dB" },
    { "percent", knock::formatPercent, 100.0f, "100%" },
    { "percent", knock::formatPercent, 37.4f, "37%" },
    { "percent", knock::formatPercent, 2.5f, "2%" },
    { "percentSigned", knock::formatPercentSigned, 0.0f, "0%" },
    { "percentSigned", knock::formatPercentSigned, 15.0f, "+15%" },
    { "percentSigned", knock::formatPercentSigned, -40.0f, "-40%" },
    { "percentSigned", knock::formatPercentSigned, 0.4f, "0%" },
    { "percentSigned", knock::formatPercentSigned, 200.0f, "+200%" },
    { "frequency", knock::formatFrequency, 999.0f, "999 Hz" },
    { "frequency", knock::formatFrequency, 999.5f, "1000 Hz" },
    { "frequency", knock::formatFrequency, 1000.0f, "1.00 kHz" },
    { "frequency", knock::formatFrequency, 9999.0f, "10.00 kHz" },
    { "frequency", knock::formatFrequency, 10000.0f, "10.0 kHz" },
    { "frequency", knock::formatFrequency, 20000.0f, "20.0 kHz" },
    { "frequency", knock::formatFrequency, 20.0f, "20 Hz" },
    { "ms", knock::formatMilliseconds, 0.8f, "0.8 ms" },
    { "ms", knock::formatMilliseconds, 9.99f, "10.0 ms" },
    { "ms", knock::formatMilliseconds, 10.0f, "10 ms" },
    { "ms", knock::formatMilliseconds, 90.0f, "90 ms" },
    { "ms", knock::formatMilliseconds, 0.05f, "0.1 ms" },
    { "seconds", knock::formatSeconds, 0.6f, "600 ms" },
    { "seconds", knock::formatSeconds, 0.9996f, "1000 ms" },
    { "seconds", knock::formatSeconds, 1.0f, "1.00 s" },
    { "seconds", knock::formatSeconds, 5.0f, "5.00 s" },
    { "plain", knock::formatPlain, 0.9f, "0.90" },
    { "plain", knock::formatPlain, 6.0f, "6.00" },
};
} // namespace

TEST (ValueText, GivesTheTextOfEachValue)
{
    for (const auto& c : cases)
    {
        // One EXPECT serves every row, so the trace names the failing row, for example "frequency
        // of 999.500000".
        SCOPED_TRACE (std::string (c.name) + " of " + std::to_string (c.value));
        // Converting to std::string lets a failure print both texts.
        EXPECT_EQ (c.format (c.value, 100).toStdString(), c.expected);
    }
}

TEST (ValueText, IgnoresTheMaximumLength)
{
    // "20.0 kHz" is 8 characters, so honouring a limit of 2 would cut it.
    EXPECT_EQ (knock::formatFrequency (20000.0f, 2), "20.0 kHz");
}
