/*
 * Tests the time-constant coefficient, the Smoother's per-sample step and block run, and the
 * OnePole low-pass. run must fill a block with exactly the values step gives one at a time, and
 * report settled only when the block never moved off its starting value.
 */
#include "dsp/Coefficient.h"
#include "dsp/OnePole.h"
#include "dsp/Smoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (Smoother, CoefficientFollowsTheTimeConstant)
{
    // At 48 kHz, 20 ms is 960 samples, and 1 - exp(-1/960) is about 0.0010411.
    EXPECT_NEAR (knock::coefficient (0.020, 48000.0), 0.001041, 1.0e-6);
    // A zero time gives the coefficient for 0.48 samples at this rate.
    EXPECT_NEAR (knock::coefficientLimited (0.0, 48000.0), 1.0 - std::exp (-1.0 / 0.48), 1.0e-6);
}

TEST (Smoother, CoversSixtyThreePercentInOneTimeConstant)
{
    knock::Smoother s;
    s.coefficient = knock::coefficient (0.020, 48000.0);
    // 960 steps is one time constant, which should leave 1 - 1/e, about 0.632, of the jump.
    for (int i = 0; i < 960; ++i)
        s.step (1.0f);
    EXPECT_NEAR (s.value, 1.0f - std::exp (-1.0f), 1.0e-3f);
}

TEST (Smoother, RunGivesTheStepsExactlyAndTellsWhetherItHadSettled)
{
    // Gliding, at its target, stuck one step short of it (a step too small to move the value),
    // and arriving at its target within the block.
    struct Case
    {
        const char* name;
        float start, target, coefficient;
    };
    // In the stuck case the step is too small to change a float, so run should report settled
    // although the target is never reached.
    const Case cases[] = {
        {"gliding", 0.0f, 1.0f, knock::coefficient (0.02, 192000.0)},
        {"at its target", 0.7f, 0.7f, 0.01f},
        {"stuck below its target", 1.0f, std::nextafter (1.0f, 2.0f), 0.01f},
        {"arriving", 0.5f, 0.5001f, 0.5f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        knock::Smoother ramped {c.start, c.coefficient}, stepped {c.start, c.coefficient};
        std::vector<float> values (300);

        for (int block = 0; block < 3; ++block)
        {
            const auto before = stepped.value;
            const auto settled =
                ramped.run (c.target, values.data(), static_cast<int> (values.size()));
            auto unchanged = true;

            for (size_t i = 0; i < values.size(); ++i)
            {
                ASSERT_EQ (values[i], stepped.step (c.target))
                    << "block " << block << ", step " << i;
                unchanged = unchanged && values[i] == before;
            }

            ASSERT_EQ (ramped.value, stepped.value);
            EXPECT_EQ (settled, unchanged) << "block " << block;
        }
    }
}

TEST (OnePole, PassesDcAndHalvesPowerAtTheCutoff)
{
    knock::OnePole lp;
    lp.setCutoff (1000.0, 48000.0);

    double y = 0.0;
    for (int i = 0; i < 2000; ++i)
        y = lp.processLowPass (1.0);
    EXPECT_NEAR (y, 1.0, 1.0e-9);

    lp.reset();
    double sum = 0.0;
    const int length = 48000;
    for (int i = 0; i < length; ++i)
    {
        const auto out = lp.processLowPass (std::sin (2.0 * M_PI * 1000.0 * i / 48000.0));
        if (i >= length / 2)
            sum += out * out;
    }
    // Mean power over the settled second half, divided by a unit sine's 0.5, in decibels; half
    // power is -3.01 dB.
    const auto gainDb = 10.0 * std::log10 (sum / (length / 2) / 0.5);
    EXPECT_NEAR (gainDb, -3.01, 0.05);
}

TEST (OnePole, LimitsTheCutoffBelowNyquist)
{
    knock::OnePole a, b;
    a.setCutoff (30000.0, 48000.0);
    b.setCutoff (0.45 * 48000.0, 48000.0);
    // 30 kHz lies above 0.45 of the rate (21.6 kHz) and gives the same coefficient as that limit.
    EXPECT_DOUBLE_EQ (a.coefficient, b.coefficient);
}
