#include "editor/panels/MeterBar.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
const juce::Colour track (0xff1d242d);
const juce::Colour fill (0xff36c9b0);

/** A 100 x 10 bar at (0, 0) drawn into a transparent image. */
juce::Image drawBar (float fraction, juce::Rectangle<float> area = {0.0f, 0.0f, 100.0f, 10.0f})
{
    juce::Image image (juce::Image::ARGB, 100, 10, true);
    juce::Graphics g (image);
    knock::drawMeterBar (g, area, fraction, fill);
    return image;
}

/** The length of the fill along the middle row, measured from its left end to the bar's right
    edge; the pixels in between must all carry the fill (the rounded ends are blended). */
int filledFromRight (const juce::Image& image)
{
    int left = 0;
    while (left < image.getWidth() && image.getPixelAt (left, 5) != fill)
        ++left;
    for (int x = left; x < image.getWidth() - 2; ++x)
        EXPECT_EQ (image.getPixelAt (x, 5), fill) << x;
    return image.getWidth() - left;
}
} // namespace

TEST (MeterBar, FillsFromTheRightByTheClampedFraction)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    const std::pair<float, int> cases[] = {
        {0.0f, 0},
        {-0.5f, 0},
        {0.004f, 0}, // 0.4 px: under half a pixel draws the track only
        {0.25f, 25},
        {1.0f, 100},
        {1.7f, 100},
        {nan, 0},
        {inf, 0},
    };

    for (const auto& [fraction, expected] : cases)
    {
        SCOPED_TRACE (fraction);
        const auto image = drawBar (fraction);
        // The 3 px corners are rounded; the fill covers the full length along the middle row.
        EXPECT_NEAR (filledFromRight (image), expected, 1);
        if (expected < 97)
        {
            EXPECT_EQ (image.getPixelAt (1, 5), track);
        }
    }
}

TEST (MeterBar, AnEmptyAreaDrawsNothing)
{
    for (const auto area : {juce::Rectangle<float> (0.0f, 0.0f, 0.0f, 10.0f),
                            juce::Rectangle<float> (50.0f, 0.0f, -20.0f, 10.0f),
                            juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 0.0f)})
    {
        const auto image = drawBar (0.5f, area);
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ (image.getPixelAt (x, 5).getAlpha(), 0) << x;
    }
}
