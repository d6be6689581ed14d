#include "dsp/Coefficient.h"
#include "dsp/OnePole.h"
#include "dsp/Smoother.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (Smoother, CoefficientFollowsTheTimeConstant)
{
    EXPECT_NEAR (knock::coefficient (0.020, 48000.0), 0.001041, 1.0e-6);
    EXPECT_NEAR (knock::coefficientLimited (0.0, 48000.0), 1.0 - std::exp (-1.0 / 0.48), 1.0e-6);
}

TEST (Smoother, CoversSixtyThreePercentInOneTimeConstant)
{
    knock::Smoother s;
    s.coefficient = knock::coefficient (0.020, 48000.0);
    for (int i = 0; i < 960; ++i)
        s.step (1.0f);
    EXPECT_NEAR (s.value, 1.0f - std::exp (-1.0f), 1.0e-3f);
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
    const auto gainDb = 10.0 * std::log10 (sum / (length / 2) / 0.5);
    EXPECT_NEAR (gainDb, -3.01, 0.05);
}

TEST (OnePole, LimitsTheCutoffBelowNyquist)
{
    knock::OnePole a, b;
    a.setCutoff (30000.0, 48000.0);
    b.setCutoff (0.45 * 48000.0, 48000.0);
    EXPECT_DOUBLE_EQ (a.coefficient, b.coefficient);
}
