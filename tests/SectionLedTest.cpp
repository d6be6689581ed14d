/*
 * Drives a SectionLed bound to a switch parameter of a live KnockProcessor through clicks,
 * host-side parameter changes and offscreen snapshots. A click must flip the switch inside exactly
 * one begin/end gesture, and a later parameter change must relight the LED. An id the value tree
 * lacks leaves the LED with no attachment, so clicks flip only its own state. A lit dot paints its
 * accent colour with a faint glow that vanishes when dark.
 */
#include "editor/SectionLed.h"

#include "ProcessorFixture.h"
#include "WidgetTestHelpers.h"
#include "editor/Palette.h"
#include "plugin/ParamIds.h"

#include <gtest/gtest.h>

namespace ids = knock::ParamIds;
using knock::Palette;
using knock::test::describe;
using knock::test::near;

TEST (SectionLed, ClickSwitchesTheModuleInOneGestureAndFollowsTheHost)
{
    KnockProcessor processor;
    knock::SectionLed led (processor.apvts, ids::punchOn, knock::accentColour (0));
    led.setSize (24, 24);
    led.setVisible (true);
    EXPECT_EQ (led.getName(), "On");
    // punchOn starts on, so the click below must turn it off.
    ASSERT_TRUE (led.getToggleState());

    // Counting starts after construction, so only the click's own gesture is seen.
    knock::test::GestureCounter counter (*processor.apvts.getParameter (ids::punchOn));
    knock::test::clickAt (led, {12.0f, 12.0f});
    EXPECT_EQ (knock::test::plainValue (processor, ids::punchOn), 0.0f);
    EXPECT_FALSE (led.getToggleState());
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_EQ (counter.changesInsideGestures, 1);

    knock::test::setParameter (processor, ids::punchOn, 1.0f);
    EXPECT_TRUE (led.getToggleState());
}

TEST (SectionLed, UnknownIdTogglesOnlyTheLed)
{
    KnockProcessor processor;
    knock::SectionLed led (processor.apvts, "noSuchSwitch", Palette::teal);
    led.setSize (24, 24);
    led.setVisible (true);
    EXPECT_EQ (led.attachment, nullptr);
    knock::test::clickAt (led, {12.0f, 12.0f});
    EXPECT_TRUE (led.getToggleState());
}

TEST (SectionLed, LitDotGlowsInItsColour)
{
    KnockProcessor processor;
    knock::SectionLed led (processor.apvts, ids::glueOn, knock::accentColour (1));
    led.setSize (30, 30);
    // Dot 14 x 14 at (8, 8); glow 20 x 20 at (5, 5).
    const auto lit = knock::test::snapshotOn (led, Palette::panel);
    EXPECT_TRUE (near (lit.getPixelAt (15, 15), knock::accentColour (1)))
        << describe (lit.getPixelAt (15, 15));
    // Row 6 lies inside the glow (5 to 25) but above the dot (8 to 22), so it should show the
    // panel under the accent at a quarter alpha, within 6.
    EXPECT_TRUE (near (lit.getPixelAt (15, 6),
                       Palette::panel.overlaidWith (knock::accentColour (1).withAlpha (0.25f)),
                       6))
        << describe (lit.getPixelAt (15, 6));

    knock::test::setParameter (processor, ids::glueOn, 0.0f);
    const auto dark = knock::test::snapshotOn (led, Palette::panel);
    EXPECT_TRUE (near (dark.getPixelAt (15, 15), Palette::track.brighter (0.1f)))
        << describe (dark.getPixelAt (15, 15));
    // With the switch off the glow is gone, leaving bare panel at the same point.
    EXPECT_TRUE (near (dark.getPixelAt (15, 6), Palette::panel));
}
