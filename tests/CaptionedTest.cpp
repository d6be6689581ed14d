/*
 * Checks that a Captioned component adopts the given child, makes it visible and places it below a
 * 16-pixel caption row at any size. It also checks that the caption text is painted at the left of
 * the top rows and gets dimmer when the component is disabled.
 */
#include "editor/Captioned.h"

#include "WidgetTestHelpers.h"
#include "editor/Palette.h"

#include <gtest/gtest.h>

using knock::Palette;

TEST (Captioned, ChildSitsUnderTheCaptionRow)
{
    juce::Component child;
    knock::Captioned captioned ("Attack (ms)", child);
    EXPECT_TRUE (child.isVisible());
    EXPECT_EQ (child.getParentComponent(), &captioned);

    captioned.setSize (140, 60);
    // 60 pixels of height minus the 16-pixel caption row leaves 44 for the child.
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (0, 16, 140, 44));
    captioned.setSize (140, 10);
    // The component is shorter than the caption row, so the child keeps y = 16 and its height
    // clamps to zero rather than going negative.
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (0, 16, 140, 0));
}

TEST (Captioned, CaptionIsDrawnAsWrittenAtTheLeftAndDimmedWhenDisabled)
{
    juce::Component child;
    knock::Captioned captioned ("Attack", child);
    captioned.setSize (140, 60);

    // Scans only the caption band, the top 14 rows across the full width, so the empty child area
    // cannot affect the result.
    auto brightest = [] (const juce::Image& image)
    {
        float b = 0.0f;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 140; ++x)
                b = std::max (b, image.getPixelAt (x, y).getBrightness());
        return b;
    };

    const auto enabled = knock::test::snapshotOn (captioned, Palette::section);
    EXPECT_TRUE (knock::test::anyPixelDiffers (enabled, {0, 0, 30, 14}, Palette::section));
    // The text starts at the left, so the right half of the caption row and everything below it
    // must still show the section colour.
    EXPECT_FALSE (knock::test::anyPixelDiffers (enabled, {70, 0, 70, 14}, Palette::section, 2));
    EXPECT_FALSE (knock::test::anyPixelDiffers (enabled, {0, 15, 140, 45}, Palette::section, 2));

    captioned.setEnabled (false);
    const auto disabled = knock::test::snapshotOn (captioned, Palette::section);
    // Disabling must lower the peak caption brightness by more than 0.1, not just change it
    // slightly.
    EXPECT_LT (brightest (disabled), brightest (enabled) - 0.1f);
}
