/*
 * Checks that a Note asks for a repaint only when setText really changes its text, lets mouse
 * clicks pass through it, and wraps text that is too long for its width onto further lines instead
 * of shrinking it.
 */
#include "editor/Note.h"

#include "WidgetTestHelpers.h"
#include "editor/Palette.h"

#include <gtest/gtest.h>

using knock::Palette;

TEST (Note, SetTextRepaintsOnlyOnAChange)
{
    knock::Note note ("Hits above the line are shaped.", 11.0f, juce::Justification::topLeft);
    note.setSize (200, 40);
    note.setVisible (true);
    auto* counter = new knock::test::RepaintCounter();
    // The component owns the cached image from here, so the counter is not deleted in the test; it
    // sees every repaint request made after this point.
    note.setCachedComponentImage (counter);
    // Taken after setup, so only the repaints caused by the two setText calls are compared.
    const auto before = counter->repaints;

    // Setting the same text again must not ask for a repaint.
    note.setText ("Hits above the line are shaped.");
    EXPECT_EQ (counter->repaints, before);
    note.setText ("Only the loudest hits are shaped.");
    EXPECT_EQ (counter->repaints, before + 1);
    EXPECT_EQ (note.text, "Only the loudest hits are shaped.");
}

TEST (Note, LetsClicksThroughAndWrapsLongText)
{
    knock::Note note (
        "one two three four five six seven eight nine ten", 11.0f, juce::Justification::topLeft);
    bool self = true, children = true;
    note.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    // Too long for one 100 px line: it wraps onto following lines instead of shrinking.
    note.setSize (100, 60);
    const auto image = knock::test::snapshotOn (note, Palette::section);
    // Rows 0 to 11 and rows 14 to 25 both hold drawn pixels, so the text at size 11 covers at
    // least two lines.
    EXPECT_TRUE (knock::test::anyPixelDiffers (image, {0, 0, 100, 12}, Palette::section));
    EXPECT_TRUE (knock::test::anyPixelDiffers (image, {0, 14, 100, 12}, Palette::section));
}
