#include "EngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using knock::test::constant;
using knock::test::Rig;
using knock::test::Signal;

namespace
{
constexpr double rate = 48000.0;

/** The neutral chain with the clipper on. */
Rig clipRig (float pushDb, float ceilingDb, float kneePercent)
{
    Rig rig;
    rig.params.clipOn = true;
    rig.params.clipPush = pushDb;
    rig.params.clipCeiling = ceilingDb;
    rig.params.clipKnee = kneePercent;
    return rig;
}

float dbToGain (float db) { return std::pow (10.0f, db / 20.0f); }
} // namespace

TEST (EngineClip, NoSampleLeavesAboveTheCeilingOnceFullyOn)
{
    struct Case
    {
        const char* name;
        float push, ceiling, knee, amplitude;
    };
    const Case cases[] = {
        {"0 dBFS sine, ceiling -0.3 dB, hard", 0.0f, -0.3f, 0.0f, 1.0f},
        {"pushed 12 dB into -6 dB, knee 50 %", 12.0f, -6.0f, 50.0f, 1.0f},
        {"pushed 24 dB into -0.3 dB, knee 100 %", 24.0f, -0.3f, 100.0f, 0.5f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto rig = clipRig (c.push, c.ceiling, c.knee);
        const auto n = rig.samples (0.3);
        const auto out = rig.run ({knock::test::sine (n, 997.0, rate, c.amplitude),
                                   knock::test::sine (n, 1503.0, rate, c.amplitude)});
        const auto ceiling = dbToGain (c.ceiling);

        for (const auto* channel : {&out.left, &out.right})
            for (const auto x : *channel)
                ASSERT_LE (std::abs (x), ceiling);

        // Held at the ceiling, not below it.
        EXPECT_GT (knock::test::peak (out.left), 0.97f * ceiling);
    }
}

TEST (EngineClip, SoftKneeBendsFromItsThresholdTowardTheCeiling)
{
    // Knee 50 % spans 0.3 of a ceiling of 1: up to 0.7 passes, above it y = 0.7 + 0.3 tanh
    // ((x - 0.7) / 0.3).
    struct Case
    {
        float in, out;
    };
    for (const auto c : {Case {0.5f, 0.5f},
                         Case {0.7f, 0.7f},
                         Case {1.0f, 0.92848f},
                         Case {-1.0f, -0.92848f},
                         Case {1.3f, 0.98921f}})
    {
        SCOPED_TRACE (c.in);
        auto rig = clipRig (0.0f, 0.0f, 50.0f);
        const auto n = rig.samples (0.05);
        const auto out = rig.runMono (constant (n, c.in));
        EXPECT_NEAR (out.back(), c.out, 1.0e-3f);
    }
}

TEST (EngineClip, AutoLevelTakesThePushBackOut)
{
    struct Case
    {
        const char* name;
        bool autoLevel;
        float amplitude, expectedPeak;
    };
    // Push 6 dB = x 1.995; with auto level on the output is scaled by 1 / 1.995 = 0.501, and so
    // is the final limit: 0.501 x 0.966 = 0.484.
    const Case cases[] = {
        {"quiet, auto level on", true, 0.1f, 0.1f},
        {"quiet, auto level off", false, 0.1f, 0.1995f},
        {"0 dBFS, auto level on", true, 1.0f, 0.4842f},
        {"0 dBFS, auto level off", false, 1.0f, 0.9661f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto rig = clipRig (6.0f, -0.3f, 0.0f);
        rig.params.autoLevel = c.autoLevel;
        const auto n = rig.samples (0.5);
        const auto out = rig.runMono (knock::test::sine (n, 997.0, rate, c.amplitude));
        const auto peak = knock::test::peak (Signal (out.begin() + n / 2, out.end()));

        EXPECT_NEAR (peak, c.expectedPeak, 0.002f);
        if (c.amplitude == 1.0f)
        {
            EXPECT_LE (peak, c.expectedPeak);
        }
    }
}

TEST (EngineClip, MeterHoldsThePeakAndFallsEightDecibelsPerSecond)
{
    for (const auto switchOff : {false, true})
    {
        SCOPED_TRACE (switchOff ? "clipper switched off" : "clipper on, silence");
        auto rig = clipRig (12.0f, 0.0f, 0.0f);
        // A 0 dBFS sine pushed 12 dB into a ceiling of 1: up to 12 dB of reduction.
        rig.runMono (knock::test::sine (rig.samples (0.2), 997.0, rate, 1.0f));
        const auto held = rig.engine->clipReduction.load();
        EXPECT_NEAR (held, 12.0f, 0.1f);

        if (switchOff)
            rig.params.clipOn = false;

        // One block lets the last clipped samples out (the abrupt end overshoots a little); from
        // then on each 480 samples of nothing to clip take 0.08 dB off.
        rig.runMono (constant (480, 0.0f));
        auto previous = rig.engine->clipReduction.load();
        EXPECT_NEAR (previous, held, 0.2f);

        for (int b = 0; b < 10; ++b)
        {
            rig.runMono (constant (480, 0.0f));
            const auto now = rig.engine->clipReduction.load();
            ASSERT_NEAR (previous - now, 0.08f, 1.0e-4f) << "block " << b;
            previous = now;
        }

        // It bottoms out at 0 and stays there.
        rig.runMono (constant (rig.samples (2.0), 0.0f));
        EXPECT_EQ (rig.engine->clipReduction.load(), 0.0f);
    }
}

TEST (EngineClip, OffIsTheInputDelayedExactly)
{
    auto rig = clipRig (12.0f, -6.0f, 30.0f);
    const auto n = rig.samples (0.3);
    rig.runMono (knock::test::noise (n, 111, 1.5f));
    ASSERT_GT (rig.engine->clipReduction.load(), 0.0f);

    // Switched off, it fades out in about 10 ms; after that it only delays.
    rig.params.clipOn = false;
    const auto in = knock::test::noise (n, 112, 1.5f);
    const auto out = rig.run ({in, in});
    const auto latency = rig.engine->getLatencySamples();

    for (int i = rig.samples (0.15); i < n; ++i)
    {
        ASSERT_EQ (out.left[static_cast<size_t> (i)], in[static_cast<size_t> (i - latency)]) << i;
        ASSERT_EQ (out.right[static_cast<size_t> (i)], in[static_cast<size_t> (i - latency)]) << i;
    }
}

TEST (EngineClip, SwitchingOnFadesInWithoutAJump)
{
    auto rig = clipRig (0.0f, -12.0f, 0.0f);
    rig.params.clipOn = false;
    const auto part = rig.samples (0.2);
    const auto in = knock::test::sine (2 * part, 100.0, rate, 0.9f);
    auto out = rig.runMono (Signal (in.begin(), in.begin() + part));
    rig.params.clipOn = true;
    const auto second = rig.runMono (Signal (in.begin() + part, in.end()));
    out.insert (out.end(), second.begin(), second.end());

    // Clipping 0.9 at 0.25 in one step would jump by 0.65; the 100 Hz sine itself moves at most
    // 0.012 per sample.
    float largest = 0.0f;
    for (size_t i = 1; i < out.size(); ++i)
        largest = std::max (largest, std::abs (out[i] - out[i - 1]));
    EXPECT_LT (largest, 0.03f);

    // And it ends up held at the ceiling.
    EXPECT_LE (knock::test::peak (Signal (out.end() - part / 2, out.end())), dbToGain (-12.0f));
}
