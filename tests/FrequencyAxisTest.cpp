/*
 * Checks the logarithmic frequency axis. freqToX puts 20 Hz at the area's left edge and 20 kHz at
 * its right edge, xToFreq inverts it, and an area of zero or negative width maps every x to 20 Hz.
 */
#include "editor/panels/FrequencyAxis.h"

#include <gtest/gtest.h>

#include <cmath>

using knock::freqToX;
using knock::xToFreq;

TEST (FrequencyAxis, SpansTwentyHertzToTwentyKilohertzOverTheWidth)
{
    const juce::Rectangle<float> area (40.0f, 5.0f, 300.0f, 20.0f);
    struct Case
    {
        double hz;
        float x;
    };
    // Three decades over 300 px: one decade per 100 px.
    const Case cases[] = {{20.0, 40.0f}, {200.0, 140.0f}, {2000.0, 240.0f}, {20000.0, 340.0f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hz);
        EXPECT_NEAR (freqToX (c.hz, area), c.x, 1.0e-3f);
        EXPECT_NEAR (xToFreq (c.x, area), c.hz, c.hz * 1.0e-5);
    }

    // 190 px is halfway across 40 to 340, so the frequency there is the geometric mean of 20 Hz
    // and 20 kHz, which is 20 x sqrt(1000), about 632.46 Hz.
    EXPECT_NEAR (xToFreq (190.0f, area), 20.0 * std::sqrt (1000.0), 0.01);
}

TEST (FrequencyAxis, RoundTripsBetweenTheEdges)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, 517.0f, 10.0f);
    for (const double hz : {31.5, 99.0, 440.0, 1234.5, 15999.0})
    {
        SCOPED_TRACE (hz);
        EXPECT_NEAR (xToFreq (freqToX (hz, area), area), hz, hz * 1.0e-4);
    }
}

TEST (FrequencyAxis, AnAreaWithoutWidthGivesTwentyHertz)
{
    for (const float width : {0.0f, -50.0f})
    {
        SCOPED_TRACE (width);
        const juce::Rectangle<float> area (10.0f, 0.0f, width, 10.0f);
        for (const float x : {10.0f, 0.0f, 60.0f})
            EXPECT_EQ (xToFreq (x, area), 20.0);
    }
}
