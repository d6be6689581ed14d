/*
 * Tests a Toggle widget bound to a processor parameter. A click writes the flipped value in one
 * begin/end gesture. The widget's on state follows whatever value the parameter holds, including
 * values set from outside, and a disabled toggle ignores clicks. Pixel snapshots check the box,
 * the LED in its off, on and disabled colours, the glow, the caption, and how the LED shifts in a
 * narrow box.
 */
#include "editor/Toggle.h"

#include "ProcessorFixture.h"
#include "WidgetTestHelpers.h"
#include "editor/Palette.h"
#include "plugin/ParamIds.h"

#include <gtest/gtest.h>

namespace ids = knock::ParamIds;
using knock::Palette;
using knock::test::describe;
using knock::test::near;

TEST (Toggle, ClickFlipsTheSwitchInOneGestureAndShowsOnlyWhatComesBack)
{
    KnockProcessor processor;
    knock::Toggle toggle (processor.apvts, ids::boomSnap, knock::accentColour (4), "Snap to note");
    toggle.setSize (160, 30);
    EXPECT_EQ (toggle.caption, "SNAP TO NOTE");
    ASSERT_FALSE (toggle.on);

    // Counts begin and end gestures on the parameter; each click must open and close exactly one.
    knock::test::GestureCounter counter (*processor.apvts.getParameter (ids::boomSnap));
    toggle.mouseDown (knock::test::mouseAt (toggle, {80.0f, 15.0f}));
    // The parameter's plain value flips from 0 to 1, and on follows it.
    EXPECT_EQ (knock::test::plainValue (processor, ids::boomSnap), 1.0f);
    EXPECT_TRUE (toggle.on);
    toggle.mouseDown (knock::test::mouseAt (toggle, {80.0f, 15.0f}));
    EXPECT_EQ (knock::test::plainValue (processor, ids::boomSnap), 0.0f);
    EXPECT_FALSE (toggle.on);
    EXPECT_EQ (counter.begins, 2);
    EXPECT_EQ (counter.ends, 2);

    // A change made from outside the widget must also update on.
    knock::test::setParameter (processor, ids::boomSnap, 1.0f);
    EXPECT_TRUE (toggle.on);

    toggle.setEnabled (false);
    // A click on the disabled toggle must leave the value at 1.
    toggle.mouseDown (knock::test::mouseAt (toggle, {80.0f, 15.0f}));
    EXPECT_EQ (knock::test::plainValue (processor, ids::boomSnap), 1.0f);
}

TEST (Toggle, PaintsBoxLedAndCaption)
{
    KnockProcessor processor;
    const auto colour = knock::accentColour (4);
    knock::Toggle toggle (processor.apvts, ids::boomSnap, colour, "Snap");
    toggle.setSize (120, 40);
    // Box 30 high at y 5; LED 8 x 8 at (10, 16).
    const auto off = knock::test::snapshotOn (toggle, Palette::panel);
    // The LED's off colour is a fixed grey, not the accent colour.
    EXPECT_TRUE (near (off.getPixelAt (14, 20), juce::Colour (0xff3a4552)))
        << describe (off.getPixelAt (14, 20));
    // y 5 is the box's top edge, y 2 lies above the box, and x 22 is inside the box past the LED.
    EXPECT_TRUE (near (off.getPixelAt (60, 5), Palette::raised));
    EXPECT_TRUE (near (off.getPixelAt (60, 2), Palette::panel));
    EXPECT_TRUE (near (off.getPixelAt (22, 20), Palette::background));
    // Some pixel in the caption area differs from the background, so the caption has been drawn.
    EXPECT_TRUE (knock::test::anyPixelDiffers (off, {26, 12, 40, 16}, Palette::background));

    knock::test::setParameter (processor, ids::boomSnap, 1.0f);
    const auto on = knock::test::snapshotOn (toggle, Palette::panel);
    EXPECT_TRUE (near (on.getPixelAt (14, 20), colour)) << describe (on.getPixelAt (14, 20));
    // The glow reaches 3 px around the dot.
    EXPECT_TRUE (
        near (on.getPixelAt (8, 20), Palette::background.overlaidWith (colour.withAlpha (0.3f)), 8))
        << describe (on.getPixelAt (8, 20));

    toggle.setEnabled (false);
    const auto disabled = knock::test::snapshotOn (toggle, Palette::panel);
    // Disabled, the LED shows the accent at 0.12 alpha and then at 0.4 alpha, layered over the
    // background.
    EXPECT_TRUE (near (disabled.getPixelAt (14, 20),
                       Palette::background.overlaidWith (colour.withAlpha (0.12f))
                           .overlaidWith (colour.withAlpha (0.4f)),
                       6))
        << describe (disabled.getPixelAt (14, 20));
}

TEST (Toggle, LedMovesLeftInANarrowBox)
{
    KnockProcessor processor;
    const auto colour = knock::accentColour (6);
    knock::Toggle toggle (processor.apvts, ids::toneOn, colour, "");
    // 24 wide: the LED starts at 10 + (4 - 8) / 2 = 8 instead of 10.
    toggle.setSize (24, 30);
    const auto image = knock::test::snapshotOn (toggle, Palette::panel);
    // x 9 falls inside the shifted LED (8 to 15), and x 17 falls just past its right edge.
    EXPECT_TRUE (near (image.getPixelAt (9, 15), colour, 40))
        << describe (image.getPixelAt (9, 15));
    EXPECT_FALSE (near (image.getPixelAt (17, 15), colour, 40))
        << describe (image.getPixelAt (17, 15));
}
