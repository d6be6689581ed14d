/*
 * Checks the band text for each source index; indices below 0 read as the whole kit and those
 * above 5 as the room.
 */
#include "editor/panels/SourceBand.h"

#include <gtest/gtest.h>

TEST (SourceBand, NamesEachSourcesBandAndClampsTheIndex)
{
    const std::pair<int, const char*> cases[] = {
        {-1, "the whole kit"},
        {0, "the whole kit"},
        {1, "below 300 Hz (the kick)"},
        {2, "150 Hz to 5 kHz (the snare)"},
        {3, "above 3 kHz (the hats)"},
        {4, "50 Hz to 2.5 kHz (the toms)"},
        {5, "the whole room, slowly"},
        {9, "the whole room, slowly"},
    };

    for (const auto& [source, text] : cases)
        EXPECT_EQ (knock::sourceBandText (source), juce::String (text)) << source;
}
