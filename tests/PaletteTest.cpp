/*
 * Checks that accentColour clamps its module index to 0..7, and that the shared gold and teal
 * values are accents 0 and 1.
 */
#include "editor/Palette.h"

#include <gtest/gtest.h>

TEST (Palette, AccentIndexIsClampedToTheEightModules)
{
    const struct
    {
        int index;
        juce::uint32 argb;
    } cases[] = {{-3, 0xFFFFC93D},
                 {0, 0xFFFFC93D},
                 {2, 0xFFF472B6},
                 {5, 0xFF60A5FA},
                 {7, 0xFFE8EEF5},
                 {12, 0xFFE8EEF5}};
    // -3 must give the same colour as 0, and 12 the same as 7.
    for (const auto& c : cases)
        EXPECT_EQ (knock::accentColour (c.index).getARGB(), c.argb) << c.index;
}

TEST (Palette, SharedValuesMatchTheirAccents)
{
    EXPECT_EQ (knock::Palette::gold, knock::accentColour (0));
    EXPECT_EQ (knock::Palette::teal, knock::accentColour (1));
}
