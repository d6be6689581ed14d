/*
 * Checks the glue helpers. The threshold falls linearly with the glue percentage, automatic makeup
 * follows from the ratio and that threshold, and index lookups clamp out-of-range indices to the
 * table's ends.
 */
#include "dsp/GlueTables.h"

#include <gtest/gtest.h>

#include <string>

TEST (GlueTables, AutomaticMakeupIsAThirdOfTheFullScaleReduction)
{
    struct Case
    {
        float gluePercent, ratio, makeupDb;
    };
    // (1 - 1 / ratio) x (glue x 0.4) x 0.35, worked by hand.
    const Case cases[] = {
        { 50.0f, 4.0f, 5.25f },   // 0.75 x 20 x 0.35
        { 100.0f, 10.0f, 12.6f }, // 0.9 x 40 x 0.35
        { 50.0f, 1.5f, 2.3333f }, // (1/3) x 20 x 0.35
        { 25.0f, 2.0f, 1.75f },   // 0.5 x 10 x 0.35
        { 0.0f, 4.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.gluePercent) + " % at " + std::to_string (c.ratio));
        // The comparison allows 1e-4 dB, so the hand-worked value 2.3333 for the 1.5 ratio passes.
        EXPECT_NEAR (knock::glueAutoMakeupDb (c.gluePercent, c.ratio), c.makeupDb, 1.0e-4f);
    }
}

TEST (GlueTables, ThresholdRunsFromZeroToMinusForty)
{
    // The threshold is glue x -0.4 dB, so 50% gives -20 dB and 100% gives -40 dB.
    EXPECT_FLOAT_EQ (knock::glueThresholdDb (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (knock::glueThresholdDb (50.0f), -20.0f);
    EXPECT_FLOAT_EQ (knock::glueThresholdDb (100.0f), -40.0f);
}

TEST (GlueTables, LookupsLimitTheIndexToTheTable)
{
    // An index below zero reads the first entry and a large one reads the last: -1 gives a ratio
    // of 1.5 and 9 gives 10.
    EXPECT_FLOAT_EQ (knock::glueRatioAt (-1), 1.5f);
    EXPECT_FLOAT_EQ (knock::glueRatioAt (2), 4.0f);
    EXPECT_FLOAT_EQ (knock::glueRatioAt (9), 10.0f);
    EXPECT_FLOAT_EQ (knock::glueAttackMsAt (-3), 0.1f);
    EXPECT_FLOAT_EQ (knock::glueAttackMsAt (6), 30.0f);
    EXPECT_FLOAT_EQ (knock::glueReleaseSecondsAt (-1), 0.1f);
    // The release table's last entry is negative. It marks automatic release rather than a time in
    // seconds.
    EXPECT_LT (knock::glueReleaseSecondsAt (7), 0.0f); // AUTO
}
