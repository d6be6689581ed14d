/*
 * Checks that snapToNote moves a frequency to the nearest equal-tempered pitch, within 0.001 Hz.
 */
#include "dsp/NoteSnap.h"

#include <gtest/gtest.h>

TEST (NoteSnap, MovesToTheNearestEqualTemperedNote)
{
    struct Case
    {
        const char* name;
        float inHz, expectedHz;
    };
    const Case cases[] = {
        {"A1 stays", 55.0f, 55.0f},
        {"60 Hz goes up to B1", 60.0f, 61.735f},
        {"57 Hz goes up to A#1", 57.0f, 58.270f},
        {"A4 stays", 440.0f, 440.0f},
        {"30 Hz goes up to B0", 30.0f, 30.868f},
        {"250 Hz goes down to B3", 250.0f, 246.942f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // 60 Hz is about 49 cents under B1 (61.735 Hz) and about 51 cents above A#1 (58.270 Hz),
        // so it snaps up to B1.
        EXPECT_NEAR (knock::snapToNote (c.inHz), c.expectedHz, 0.001f);
    }
}
