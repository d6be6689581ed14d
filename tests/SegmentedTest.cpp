/*
 * Checks the Segmented choice control: how it divides its width among segments sized from their
 * labels, where a press lands, and how it paints. The fixture first confirms the 11 px bold font
 * still measures the labels to natural widths of 40, 50 and 60 (16 plus the text width), because
 * every expected position below is derived from those widths.
 */
#include "editor/Segmented.h"

#include "ProcessorFixture.h"
#include "WidgetTestHelpers.h"
#include "editor/Fonts.h"
#include "editor/Palette.h"
#include "plugin/ParamIds.h"

#include <gtest/gtest.h>

namespace ids = knock::ParamIds;
using knock::Palette;
using knock::test::describe;
using knock::test::near;

namespace
{
// In the 11 px bold face these measure 24.1, 34.6 and 44.6 px: natural widths 40, 50 and 60.
const juce::StringArray measuredLabels {"LOW", "CLEAN", "CRUNCH"};

struct SegmentedFixture : ::testing::Test
{
    void SetUp() override
    {
        const auto font = knock::makeFont (11.0f, true);
        const int natural[] = {40, 50, 60};
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ (16 + static_cast<int> (knock::textWidthIn (font, measuredLabels[i])),
                       natural[i])
                << "font changed";
    }

    void press (knock::Segmented& widget, float x, float y)
    {
        widget.mouseDown (knock::test::mouseAt (widget, {x, y}));
    }

    KnockProcessor processor;
};
} // namespace

TEST_F (SegmentedFixture, SharesSpareRoomOrShrinksInProportion)
{
    // At 300 px, removing 2 px insets each side and two 2 px gaps leaves 292; the 142 beyond the
    // 150 natural is split evenly, 47.333 each, so 40 becomes 87.333. At 100 px only 92 is
    // available, so each shrinks by 92/150: 40 becomes 24.533 and the second starts at 2 + 24.533
    // + 2 = 28.533.
    const struct
    {
        int width;
        float x[3];
        float w[3];
    } cases[] = {
        {300, {2.0f, 91.333f, 190.667f}, {87.333f, 97.333f, 107.333f}},
        {100, {2.0f, 28.533f, 61.2f}, {24.533f, 30.667f, 36.8f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        knock::Segmented widget (
            processor.apvts, ids::roomMode, knock::accentColour (5), measuredLabels);
        widget.setSize (c.width, 40);
        const auto segments = widget.segmentBounds();
        ASSERT_EQ (segments.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_NEAR (segments[i].getX(), c.x[i], 0.01f) << i;
            EXPECT_NEAR (segments[i].getWidth(), c.w[i], 0.01f) << i;
            // A 30 high box centred in 40, inset by 2.
            EXPECT_FLOAT_EQ (segments[i].getY(), 7.0f);
            EXPECT_FLOAT_EQ (segments[i].getHeight(), 26.0f);
        }
    }
}

TEST_F (SegmentedFixture, EmptyLabelsTakeTheChoiceNames)
{
    knock::Segmented widget (processor.apvts, ids::glueRatio, knock::accentColour (1), {});
    // With no labels, the choice names of glueRatio are used, and the selection follows the
    // parameter's default index 2 and later changes.
    EXPECT_EQ (widget.labels, juce::StringArray ({"1.5:1", "2:1", "4:1", "10:1"}));
    EXPECT_EQ (widget.selected, 2);
    knock::test::setParameter (processor, ids::glueRatio, 3.0f);
    EXPECT_EQ (widget.selected, 3);
}

TEST_F (SegmentedFixture, PressSelectsWithSlackAsOneGesture)
{
    // 300 x 40: segments 0 and 1 at x 2..89.33 and 91.33..188.67, y 7..33.
    const struct
    {
        const char* name;
        float x, y;
        float expected;
    } cases[] = {
        {"inside the middle segment", 140.0f, 20.0f, 1.0f},
        {"3 px above a segment", 140.0f, 4.0f, 1.0f},
        {"left pixel of the gap", 89.5f, 20.0f, 0.0f},
        {"right pixel of the gap", 90.5f, 20.0f, 1.0f},
        {"left of the first segment by 1 px", 1.5f, 20.0f, 0.0f},
    };
    // The 2 px gap from 89.33 to 91.33 is split at its middle, and a press up to 3 px outside a
    // segment still counts for it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KnockProcessor fresh;
        // Starting from the last choice (normalised 1) makes each press a real change, so every
        // case opens and closes one gesture.
        fresh.apvts.getParameter (ids::roomMode)->setValueNotifyingHost (1.0f);
        knock::Segmented widget (
            fresh.apvts, ids::roomMode, knock::accentColour (5), measuredLabels);
        widget.setSize (300, 40);
        knock::test::GestureCounter counter (*fresh.apvts.getParameter (ids::roomMode));
        press (widget, c.x, c.y);
        EXPECT_EQ (knock::test::plainValue (fresh, ids::roomMode), c.expected);
        EXPECT_EQ (counter.begins, 1);
        EXPECT_EQ (counter.ends, 1);
        EXPECT_EQ (widget.selected, static_cast<int> (c.expected));
    }
}

TEST_F (SegmentedFixture, PressOutsideOrWhileDisabledDoesNothing)
{
    knock::Segmented widget (
        processor.apvts, ids::roomMode, knock::accentColour (5), measuredLabels);
    widget.setSize (300, 40);
    knock::test::GestureCounter counter (*processor.apvts.getParameter (ids::roomMode));

    press (widget, 140.0f, 2.0f);  // 5 px above the segments
    press (widget, 299.5f, 20.0f); // past the last segment's slack at 299
    // Disabled, even a press in the middle of a segment is ignored; the parameter stays at its
    // default choice 0.
    widget.setEnabled (false);
    press (widget, 140.0f, 20.0f);

    EXPECT_EQ (counter.begins, 0);
    EXPECT_EQ (knock::test::plainValue (processor, ids::roomMode), 0.0f);
}

TEST_F (SegmentedFixture, PaintsSelectedSegmentDimmedWhenDisabled)
{
    const auto colour = knock::accentColour (5);
    knock::Segmented widget (processor.apvts, ids::roomMode, colour, measuredLabels);
    widget.setSize (300, 40);

    const auto enabled = knock::test::snapshotOn (widget, Palette::panel);
    // Choice 0 is selected by default, so x 6 is in its accent fill and x 95 in the unselected
    // second segment's background; y 5 is in the 30 px box but above the segments, y 2 outside the
    // box.
    EXPECT_TRUE (near (enabled.getPixelAt (6, 20), colour))
        << describe (enabled.getPixelAt (6, 20));
    EXPECT_TRUE (near (enabled.getPixelAt (95, 20), Palette::background))
        << describe (enabled.getPixelAt (95, 20));
    EXPECT_TRUE (near (enabled.getPixelAt (150, 5), Palette::raised))
        << describe (enabled.getPixelAt (150, 5));
    EXPECT_TRUE (near (enabled.getPixelAt (150, 2), Palette::panel));
    // Some label text must show inside the second segment.
    EXPECT_TRUE (knock::test::anyPixelDiffers (enabled, {120, 14, 40, 12}, Palette::background));

    widget.setEnabled (false);
    const auto disabled = knock::test::snapshotOn (widget, Palette::panel);
    // Disabled, the selected fill is drawn at 40 percent of its alpha over the background.
    const auto dimmed = Palette::background.overlaidWith (colour.withMultipliedAlpha (0.4f));
    EXPECT_TRUE (near (disabled.getPixelAt (6, 20), dimmed))
        << describe (disabled.getPixelAt (6, 20));
}
