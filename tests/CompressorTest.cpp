#include "dsp/Compressor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

float dbToGain (float db)
{
    return std::pow (10.0f, db / 20.0f);
}

/** Feeds a steady key for a number of samples and returns the last reduction. */
float run (knock::Compressor& comp, float key, int samples)
{
    auto reduction = 0.0f;
    for (int i = 0; i < samples; ++i)
        reduction = comp.process (key);
    return reduction;
}

knock::Compressor makeGlue (float thresholdDb,
                            float ratio,
                            float attackMs,
                            float releaseMs,
                            bool automatic)
{
    knock::Compressor comp;
    comp.prepare (rate);
    comp.setParameters (thresholdDb, ratio, 6.0f, attackMs, releaseMs, automatic);
    return comp;
}
} // namespace

TEST (Compressor, SoftKneeAndRatioSetTheSteadyReduction)
{
    // Threshold -20 dB, 4:1 (slope 0.75), knee 6 dB: the knee spans -3..+3 dB around the threshold.
    struct Case
    {
        const char* name;
        float overDb, reductionDb;
    };
    const Case cases[] = {
        { "10 dB over, above the knee: 10 x 0.75", 10.0f, 7.5f },
        { "knee top: 3 x 0.75", 3.0f, 2.25f },
        { "2 dB over, in the knee: 5^2 x 0.75 / 12", 2.0f, 1.5625f },
        { "at the threshold: 3^2 x 0.75 / 12", 0.0f, 0.5625f },
        { "3 dB under: knee bottom", -3.0f, 0.0f },
        { "12 dB under", -12.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto comp = makeGlue (-20.0f, 4.0f, 1.0f, 100.0f, false);
        EXPECT_NEAR (run (comp, dbToGain (-20.0f + c.overDb), 48000), c.reductionDb, 0.005f);
    }
}

TEST (Compressor, ReductionIsCappedAt48Db)
{
    // The smash settings: -22 dB, 20:1, knee 4. 60 dB over would be 57 dB at slope 0.95.
    knock::Compressor comp;
    comp.prepare (rate);
    comp.setParameters (-22.0f, 20.0f, 4.0f, 1.0f, 100.0f, false);
    EXPECT_NEAR (run (comp, dbToGain (38.0f), 48000), 48.0f, 0.01f);

    // Below the cap the ratio still rules: 40 dB over gives 38 dB.
    comp.reset();
    EXPECT_NEAR (run (comp, dbToGain (18.0f), 48000), 38.0f, 0.01f);
}

TEST (Compressor, RatioBelowOneNeverExpands)
{
    auto comp = makeGlue (-20.0f, 0.5f, 1.0f, 100.0f, false);
    EXPECT_FLOAT_EQ (run (comp, dbToGain (-5.0f), 48000), 0.0f);
}

TEST (Compressor, PeakDetectorCatchesAtOnceAndFallsOverSixMs)
{
    auto comp = makeGlue (-20.0f, 4.0f, 1.0f, 100.0f, false);
    comp.process (-0.5f);
    EXPECT_FLOAT_EQ (comp.envelope, 0.5f);

    // 6 ms at 48 kHz is 288 samples: one time constant.
    run (comp, 0.0f, 288);
    EXPECT_NEAR (comp.envelope, 0.5f * std::exp (-1.0f), 0.5f * 0.002f);
}

TEST (Compressor, AttackCoversSixtyThreePercentInItsTime)
{
    // 10 dB over at 4:1 targets 7.5 dB; 10 ms is 480 samples.
    auto comp = makeGlue (-20.0f, 4.0f, 10.0f, 1000.0f, false);
    const auto reduction = run (comp, dbToGain (-10.0f), 480);
    EXPECT_NEAR (reduction, 7.5f * (1.0f - std::exp (-1.0f)), 0.02f);
}

TEST (Compressor, ReleaseFallsByOneTimeConstantInItsTime)
{
    auto comp = makeGlue (-20.0f, 4.0f, 1.0f, 300.0f, false);
    run (comp, dbToGain (-10.0f), 48000);

    // After 50 ms of silence the detector is far below the knee, so only the release moves.
    const auto start = run (comp, 0.0f, 2400);
    ASSERT_GT (start, 1.0f);
    const auto later = run (comp, 0.0f, 14400); // 300 ms
    EXPECT_NEAR (later / start, std::exp (-1.0f), 0.002f);
}

TEST (Compressor, CoefficientsFollowThePreparedRate)
{
    knock::Compressor comp;
    comp.prepare (96000.0);
    comp.setParameters (-20.0f, 4.0f, 6.0f, 10.0f, 1000.0f, false);

    // 10 ms is 960 samples at 96 kHz.
    EXPECT_NEAR (run (comp, dbToGain (-10.0f), 960), 7.5f * (1.0f - std::exp (-1.0f)), 0.02f);
}

TEST (Compressor, AutoReleaseHoldsAtMostSixDbAboveTheFastRelease)
{
    // At 10:1 a peak 30 dB over targets 27 dB. The manual compressor releases at 100 ms,
    // the fast release of the automatic one.
    auto automatic = makeGlue (-30.0f, 10.0f, 1.0f, 300.0f, true);
    auto manual = makeGlue (-30.0f, 10.0f, 1.0f, 100.0f, false);

    const auto dense = 96000;  // 2 s
    const auto tail = 144000;  // 3 s
    auto maxAbove = 0.0f;
    auto heldAt500Ms = 0.0f;
    auto heldAt3s = 0.0f;

    for (int i = 0; i < dense + tail; ++i)
    {
        const auto key = i < dense ? 1.0f : 0.0f;
        const auto held = automatic.process (key);
        const auto fast = manual.process (key);

        ASSERT_FLOAT_EQ (automatic.gainReduction, fast) << "at sample " << i;
        ASSERT_GE (held, fast) << "at sample " << i;
        maxAbove = std::max (maxAbove, held - fast);

        if (i == dense + 24000 - 1)
            heldAt500Ms = held;
    }
    heldAt3s = automatic.process (0.0f);

    EXPECT_LE (maxAbove, 6.0f + 1.0e-4f);
    EXPECT_GT (maxAbove, 5.9f);

    // 0.5 s after the passage: the fast value 27 e^-5 plus the 6 dB limit.
    EXPECT_NEAR (heldAt500Ms, 27.0f * std::exp (-5.0f) + 6.0f, 0.1f);
    // 3 s after: the slow envelope alone, 27 e^(-3 / 1.4).
    EXPECT_NEAR (heldAt3s, 27.0f * std::exp (-3.0f / 1.4f), 0.15f);
}

TEST (Compressor, AutoReleaseAfterAShortBurstFollowsTheFastRelease)
{
    // 20 ms burst 10 dB over at 4:1 with a 10 ms attack: the slow envelope barely rises.
    auto automatic = makeGlue (-20.0f, 4.0f, 10.0f, 300.0f, true);
    auto manual = makeGlue (-20.0f, 4.0f, 10.0f, 100.0f, false);
    const auto key = dbToGain (-10.0f);

    for (int i = 0; i < 960; ++i)
    {
        automatic.process (key);
        manual.process (key);
    }

    auto maxAbove = 0.0f;
    for (int i = 0; i < 48000; ++i)
    {
        const auto held = automatic.process (0.0f);
        const auto fast = manual.process (0.0f);

        if (fast > 1.0f)
        {
            ASSERT_NEAR (held, fast, 1.0e-5f) << "at sample " << i;
        }

        maxAbove = std::max (maxAbove, held - fast);
    }

    // The slow envelope reached 7.5 (1 - e^(-960 x 0.05 / 480)) = 0.71 dB at most.
    EXPECT_LT (maxAbove, 0.75f);
}

TEST (Compressor, ResetClearsTheDetectorButKeepsTheAutoRelease)
{
    auto comp = makeGlue (-30.0f, 10.0f, 1.0f, 300.0f, true);
    run (comp, 1.0f, 48000);
    run (comp, 0.0f, 120000); // 2.5 s: only the slow envelope still holds
    const auto slow = comp.autoEnvelope;
    ASSERT_GT (slow, 1.0f);
    ASSERT_LT (slow, 6.0f);

    comp.reset();
    EXPECT_FLOAT_EQ (comp.envelope, 0.0f);
    EXPECT_FLOAT_EQ (comp.gainReduction, 0.0f);
    EXPECT_FLOAT_EQ (comp.autoEnvelope, slow);

    // The kept envelope still holds the reduction up after the reset.
    EXPECT_NEAR (comp.process (0.0f), slow, 0.01f);
}

TEST (Compressor, ResetClearsANonFiniteAutoRelease)
{
    const float poisons[] = { std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity() };

    for (const auto poison : poisons)
    {
        SCOPED_TRACE (std::to_string (poison));
        auto comp = makeGlue (-20.0f, 4.0f, 1.0f, 300.0f, true);
        comp.autoEnvelope = poison;
        comp.reset();
        EXPECT_FLOAT_EQ (comp.autoEnvelope, 0.0f);
        EXPECT_NEAR (run (comp, dbToGain (-10.0f), 48000), 7.5f, 0.01f);
    }
}

TEST (Compressor, RecoversFromANonFiniteKeyAfterReset)
{
    auto comp = makeGlue (-20.0f, 4.0f, 1.0f, 300.0f, true);
    run (comp, dbToGain (-10.0f), 4800);
    comp.process (std::numeric_limits<float>::quiet_NaN());
    ASSERT_FALSE (std::isfinite (comp.autoEnvelope));

    comp.reset();
    EXPECT_FLOAT_EQ (run (comp, 0.0f, 10), 0.0f);
    EXPECT_NEAR (run (comp, dbToGain (-10.0f), 48000), 7.5f, 0.01f);
}

TEST (Compressor, BlockTargetsAgreeWithTheCurveSampleBySample)
{
    struct Case
    {
        const char* name;
        float thresholdDb, ratio, kneeDb;
        float lowDb, highDb;
        bool reachesTheKnee;
    };
    const Case cases[] = {
        { "glue at 0, every level under the knee", 0.0f, 4.0f, 6.0f, -80.0f, -3.1f, false },
        { "glue at 0, peaks into the knee and above", 0.0f, 4.0f, 6.0f, -80.0f, 6.0f, true },
        { "glue at full, 10:1", -40.0f, 10.0f, 6.0f, -140.0f, 12.0f, true },
        { "smash, up to the 48 dB cap", -22.0f, 20.0f, 4.0f, -100.0f, 40.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        knock::Compressor comp;
        comp.prepare (rate);
        comp.setParameters (c.thresholdDb, c.ratio, c.kneeDb, 1.0f, 100.0f, false);

        // A dense sweep in an odd length, plus the knee's start and its neighbours.
        std::vector<float> levels;
        for (int i = 0; i <= 4001; ++i)
            levels.push_back (dbToGain (c.lowDb + (c.highDb - c.lowDb) * static_cast<float> (i) / 4001.0f));
        if (c.reachesTheKnee)
            for (const auto level : { comp.quietBelow, std::nextafter (comp.quietBelow, 0.0f),
                                      std::nextafter (comp.quietBelow, 1.0f) })
                levels.push_back (level);

        const auto n = static_cast<int> (levels.size());
        std::vector<float> scratch (levels.size()), targets (levels.size(), -1.0f);
        ASSERT_EQ (comp.targetsFor (levels.data(), scratch.data(), targets.data(), n),
                   c.reachesTheKnee);

        if (!c.reachesTheKnee)
            continue;

        for (size_t i = 0; i < levels.size(); ++i)
        {
            const auto level = levels[i];
            const auto expected =
                level < comp.quietBelow ? 0.0f : comp.targetFor (level, knock::Compressor::levelInDb (level));
            ASSERT_NEAR (targets[i], expected, 1.0e-4f) << "at " << level;
        }
    }
}
