/*
 * Exercises the sample clipper. clipKneeFraction turns a knee percentage into a fraction,
 * clipSample bends or clamps a sample against a ceiling using that fraction, and clipReductionDb
 * measures the drop between the input and output levels. With a zero knee, samples pass unchanged
 * up to the ceiling and then clamp. A soft knee follows a scaled tanh that rises monotonically
 * towards the ceiling without crossing it.
 */
#include "dsp/ClipCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST (ClipCurve, HardKneeHoldsTheCeiling)
{
    // A ceiling of -0.3 dB as a linear gain.
    const auto ceiling = std::pow (10.0f, -0.3f / 20.0f); // 0.966

    // Sweeps -4 to 4 in steps of 0.01, covering both signs and both sides of the ceiling.
    for (int i = -400; i <= 400; ++i)
    {
        const auto x = static_cast<float> (i) * 0.01f;
        const auto y = knock::clipSample (x, ceiling, 0.0f);

        // Exact equality: below the ceiling a hard knee must return the input bit for bit.
        if (std::abs (x) <= ceiling)
            EXPECT_EQ (y, x) << "x = " << x;
        else
            EXPECT_EQ (y, std::copysign (ceiling, x)) << "x = " << x;
    }
}

TEST (ClipCurve, KneeFractionScalesToSixtyPercent)
{
    EXPECT_FLOAT_EQ (knock::clipKneeFraction (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (knock::clipKneeFraction (50.0f), 0.3f);
    EXPECT_FLOAT_EQ (knock::clipKneeFraction (100.0f), 0.6f);
    // The percentage is clamped at both ends, so 150 % still gives 0.6 and -10 % gives 0.
    EXPECT_FLOAT_EQ (knock::clipKneeFraction (150.0f), 0.6f);
    EXPECT_FLOAT_EQ (knock::clipKneeFraction (-10.0f), 0.0f);
}

TEST (ClipCurve, SoftKneeBendsAlongATanh)
{
    // Knee 50 %: d = 0.3, so with ceiling 1 the bend starts at 0.7
    // and y = 0.7 + 0.3 tanh((|x| - 0.7) / 0.3).
    struct Case
    {
        float x, y;
    };
    const Case cases[] = {
        { 0.5f, 0.5f },
        { 0.7f, 0.7f },
        { -0.7f, -0.7f },
        { 1.0f, 0.928478f },  // 0.7 + 0.3 tanh 1
        { -1.0f, -0.928478f },
        { 1.3f, 0.989208f },  // 0.7 + 0.3 tanh 2
        { 0.85f, 0.838635f }, // 0.7 + 0.3 tanh 0.5
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.x));
        // Tolerance of 2e-6 around the tanh values worked out in the comments above.
        EXPECT_NEAR (knock::clipSample (c.x, 1.0f, knock::clipKneeFraction (50.0f)), c.y, 2.0e-6f);
    }

    // A lower ceiling scales the whole curve: 0.5 x (0.7 + 0.3 tanh 1).
    EXPECT_NEAR (knock::clipSample (0.5f, 0.5f, 0.3f), 0.464239f, 2.0e-6f);
}

TEST (ClipCurve, SoftKneeNeverPassesTheCeilingAndKeepsOrder)
{
    // Covers knees from nearly hard (1 %) to the widest (100 %, d = 0.6).
    for (const auto kneePercent : { 1.0f, 25.0f, 50.0f, 100.0f })
    {
        SCOPED_TRACE (kneePercent);
        const auto d = knock::clipKneeFraction (kneePercent);
        auto previous = 0.0f;

        for (int i = 0; i <= 10000; ++i)
        {
            // x runs from 0 to 20 in steps of 0.002, far past the 0.8 ceiling.
            const auto x = static_cast<float> (i) * 0.002f;
            const auto y = knock::clipSample (x, 0.8f, d);
            ASSERT_LE (y, 0.8f) << "x = " << x;
            // Monotonic check: each output must be at least the previous one, and the first
            // failure stops that knee.
            ASSERT_GE (y, previous) << "x = " << x;
            previous = y;
        }

        // At x = 20 with d = 0.6, the tanh argument is (20 / 0.8 - 0.4) / 0.6 = 41, so the output
        // has settled onto the ceiling.
        EXPECT_NEAR (previous, 0.8f, 1.0e-6f);
    }
}

TEST (ClipCurve, ReductionIsTheRatioInDecibels)
{
    EXPECT_FLOAT_EQ (knock::clipReductionDb (0.5f, 0.5f), 0.0f);
    // 20 log10 (2 / 1) = 6.0206 dB.
    EXPECT_NEAR (knock::clipReductionDb (2.0f, 1.0f), 6.0206f, 1.0e-4f);
    // Negative samples are compared by magnitude: 20 log10 (1 / 0.928478) ≈ 0.6446 dB.
    EXPECT_NEAR (knock::clipReductionDb (-1.0f, -0.928478f), 0.6446f, 1.0e-3f);
    // A silent output is measured against 1e-6 rather than dividing by zero.
    EXPECT_NEAR (knock::clipReductionDb (1.0f, 0.0f), 120.0f, 1.0e-3f);
}
