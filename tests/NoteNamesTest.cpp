/*
 * Checks that a frequency is named by its nearest equal-tempered note, with a signed offset in
 * cents added only when it rounds to something other than zero.
 */
#include "editor/NoteNames.h"

#include <gtest/gtest.h>

TEST (NoteNames, NamesTheNearestNoteWithItsOffsetInCents)
{
    const struct
    {
        float hz;
        const char* name;
    } cases[] = {
        {440.0f, "A4"},
        {445.0f, "A4 +20c"},
        {435.0f, "A4 -20c"},
        {261.63f, "C4"},
        {55.0f, "A1"},
        {50.0f, "G1 +35c"},
        {60.0f, "B1 -49c"},
        {27.5f, "A0"},
        {0.0f, "C-4 -38c"},
        {1.0f, "C-4 -38c"},
        {-20.0f, "C-4 -38c"},
        {4186.01f, "C8"},
        {466.16f, "A#4"},
        {30.87f, "B0"},
    };
    // 445 Hz is 1200 x log2(445/440), about 19.6 cents above A4, so it shows as +20c; 0, 1 and -20
    // Hz all expect the same lowest name.
    for (const auto& c : cases)
        EXPECT_EQ (knock::noteNameForFrequency (c.hz), c.name) << c.hz;
}
