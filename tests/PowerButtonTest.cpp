/*
 * Tests PowerButton: that clicks toggle it, and that its painted disc, ring and icon follow the
 * toggle state, with on meaning bypassed. Pixels come from a snapshot over the panel colour and
 * are compared with small tolerances.
 */
#include "editor/PowerButton.h"

#include "WidgetTestHelpers.h"
#include "editor/Palette.h"

#include <gtest/gtest.h>

using knock::Palette;
using knock::test::describe;
using knock::test::near;

TEST (PowerButton, ClicksToggleItsState)
{
    knock::PowerButton button ("Bypass");
    button.setSize (32, 32);
    button.setVisible (true);
    EXPECT_EQ (button.getName(), "Bypass");
    // Each click at the centre of the 32 px button flips the toggle, starting from off.
    knock::test::clickAt (button, {16.0f, 16.0f});
    EXPECT_TRUE (button.getToggleState());
    knock::test::clickAt (button, {16.0f, 16.0f});
    EXPECT_FALSE (button.getToggleState());
}

TEST (PowerButton, RingAndIconShowTheState)
{
    // 42 x 42: f = e = 40, centre (21, 21); icon radius 9.6 around (21, 22), its gap at the top.
    const struct
    {
        const char* name;
        bool bypassed;
        juce::Colour disc;
        juce::Colour ring;
        juce::Colour icon;
    } cases[] = {
        {"active",
         false,
         Palette::track,
         Palette::track.overlaidWith (Palette::teal.withAlpha (0.25f)),
         Palette::teal},
        {"bypassed", true, Palette::control, Palette::control, Palette::textDim},
    };
    // Active means a track disc, a ring of teal at 0.25 over the track and a teal icon. Bypassed
    // turns disc and ring to control and the icon to textDim.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        knock::PowerButton button ("Bypass");
        button.setSize (42, 42);
        // Sets the state without notification, so no click handling runs before the snapshot.
        button.setToggleState (c.bypassed, juce::dontSendNotification);
        const auto image = knock::test::snapshotOn (button, Palette::panel);
        // (6, 21) lies in the disc, (2, 21) on the ring, and (20, 31) and (20, 12) about 9.6 px
        // below and above the icon centre (21, 22).
        EXPECT_TRUE (near (image.getPixelAt (6, 21), c.disc))
            << describe (image.getPixelAt (6, 21));
        EXPECT_TRUE (near (image.getPixelAt (2, 21), c.ring, 6))
            << describe (image.getPixelAt (2, 21));
        EXPECT_TRUE (near (image.getPixelAt (20, 31), c.icon, 8))
            << describe (image.getPixelAt (20, 31));
        EXPECT_TRUE (near (image.getPixelAt (20, 12), c.icon, 8))
            << describe (image.getPixelAt (20, 12));
        // The corner lies outside the round button, so only the background shows there.
        EXPECT_TRUE (near (image.getPixelAt (0, 0), Palette::panel));
    }
}
