/*
 * Tests HitShape, the view that builds a synthetic test hit for the chosen source, runs it through
 * the punch settings and keeps per-column peaks of input and output. The PictureRig fixture
 * supplies the processor, its rate and block size, soloModule and a process helper. Output peaks
 * must match the engine's own punch stage on the same hit, and punch off must leave them equal to
 * the input peaks. The generated hits must have the expected shape, and tick must recompute and
 * repaint only when a punch setting changes.
 */
#include "editor/panels/HitShape.h"

#include "PaintRecorder.h"
#include "PictureRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace knock
{
namespace
{
using HitShapeTest = test::PictureRig;
using test::setParameter;

// The largest column peak. It shows the test hit is not silent.
float largest (const std::array<float, HitShape::numColumns>& peaks)
{
    return *std::max_element (peaks.begin(), peaks.end());
}
} // namespace

TEST_F (HitShapeTest, DrawsWhatTheEnginesPunchStageDoesToTheSameHit)
{
    struct Case
    {
        const char* name;
        float source, punch, sustain, speed;
    };
    const Case cases[] = {
        {"kick, more attack, less tail", 1.0f, 60.0f, -40.0f, 50.0f},
        {"snare, softened attack, longer tail", 2.0f, -50.0f, 70.0f, 20.0f},
        {"hats, fast window", 3.0f, 80.0f, 0.0f, 95.0f},
        {"kit", 0.0f, 100.0f, 100.0f, 0.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor.prepareToPlay (rate, block); // a fresh engine for every hit
        soloModule (ParamIds::punchOn);
        setParameter (processor, ParamIds::source, c.source);
        setParameter (processor, ParamIds::punch, c.punch);
        setParameter (processor, ParamIds::sustain, c.sustain);
        setParameter (processor, ParamIds::punchSpeed, c.speed);

        HitShape view (processor);
        view.tick();

        // The engine's output carries its whole latency; the picture lines the gain up with the
        // input delayed by the punch lookahead only.
        const auto source = static_cast<int> (c.source);
        // The hit is padded with latency zeros, so the delayed output still holds all of it.
        auto hit = HitShape::makeTestHit (source);
        const auto latency = processor.getLatencySamples();
        hit.resize (hit.size() + static_cast<size_t> (latency), 0.0f);
        const auto out = process (hit);
        // Picture column k covers output samples k x columnLength + shift up to the next column.
        // Its peak is the largest absolute value among them.
        const auto shift = latency - HitShape::lookahead;

        for (int column = 0; column < HitShape::numColumns; ++column)
        {
            auto peak = 0.0f;
            for (int k = column * HitShape::columnLength; k < (column + 1) * HitShape::columnLength;
                 ++k)
                peak = std::max (peak, std::abs (out[static_cast<size_t> (k + shift)]));

            ASSERT_NEAR (view.outputPeaks[static_cast<size_t> (column)], peak, 1.0e-4f)
                << "column " << column;
        }

        // The shaper changed the hit, so the match is not trivial.
        auto differs = false;
        // The view's output must differ from its input by more than 0.01 in at least one column.
        for (int column = 0; column < HitShape::numColumns; ++column)
            differs = differs || std::abs (view.outputPeaks[static_cast<size_t> (column)] -
                                           view.inputPeaks[static_cast<size_t> (column)]) > 0.01f;
        EXPECT_TRUE (differs);
    }
}

TEST_F (HitShapeTest, OffLeavesTheHitAsItCameIn)
{
    setParameter (processor, ParamIds::punch, 100.0f);
    setParameter (processor, ParamIds::sustain, -100.0f);
    setParameter (processor, ParamIds::punchOn, 0.0f);

    HitShape view (processor);
    view.tick();

    // The input must carry level, or equal peaks would prove nothing.
    EXPECT_GT (largest (view.inputPeaks), 0.3f);
    for (int c = 0; c < HitShape::numColumns; ++c)
        EXPECT_FLOAT_EQ (view.outputPeaks[static_cast<size_t> (c)],
                         view.inputPeaks[static_cast<size_t> (c)]);
}

TEST_F (HitShapeTest, TestHitsFollowTheSource)
{
    // Zero crossings over the first 50 ms after the onset count the tone's cycles: twice its
    // frequency per second, give or take the noise click.
    struct Case
    {
        int source;
        double toneHz;
    };
    for (const auto& c :
         {Case {1, 55.0}, Case {2, 190.0}, Case {4, 110.0}, Case {0, 80.0}, Case {5, 80.0}})
    {
        SCOPED_TRACE (c.source);
        const auto hit = HitShape::makeTestHit (c.source);
        // Each hit has 400 samples of silence before the onset and 14000 samples of hit after it.
        ASSERT_EQ (hit.size(), 14400u);
        EXPECT_TRUE (
            std::all_of (hit.begin(), hit.begin() + 400, [] (float s) { return s == 0.0f; }));

        int crossings = 0;
        // Counting starts 960 samples (20 ms) after the onset and runs for 2400 samples, 50 ms at
        // 48 kHz. A 110 Hz tone gives about 2 x 110 x 0.05 = 11 crossings.
        const auto from = 400 + 960, to = 400 + 960 + 2400; // after the click has died away
        for (int i = from + 1; i < to; ++i)
            crossings +=
                (hit[static_cast<size_t> (i - 1)] < 0.0f) != (hit[static_cast<size_t> (i)] < 0.0f);
        EXPECT_NEAR (crossings, 2.0 * c.toneHz * 0.05, 1.5);
    }

    // The noise is seeded, so two calls for the hats give identical hits.
    EXPECT_EQ (HitShape::makeTestHit (3), HitShape::makeTestHit (3));
}

TEST_F (HitShapeTest, TestHitIsADecayingToneWithANoiseClick)
{
    // The hats: 6 kHz decaying over 30 ms, a click of seeded xorshift noise decaying over 10 ms.
    const auto hit = HitShape::makeTestHit (3);
    // The xorshift state starts at 7 and steps once per sample from the onset. Its top 24 bits,
    // scaled by 2^-24, map to -1 to 1.
    std::uint32_t x = 7;

    for (int j = 400; j < 14400; ++j)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        const auto t = (j - 400) / 48000.0;
        const auto noise = (x >> 8) / 16777216.0 * 2.0 - 1.0;
        const auto expected =
            std::exp (-t / 0.01) * noise * 0.25 +
            std::sin (2.0 * 3.14159265358979323846 * 6000.0 * t) * 0.5 * std::exp (-t / 0.03);
        ASSERT_NEAR (hit[static_cast<size_t> (j)], expected, 1.0e-6) << "sample " << j;
    }
}

TEST_F (HitShapeTest, RecomputesOnlyWhenAPunchSettingChanges)
{
    HitShape view (processor);
    view.setBounds (0, 0, 320, 120);
    // A pointer keeps the counter that countRepaints attaches to the view.
    auto* counter = &test::countRepaints (view);

    view.tick();
    // The first tick computes the picture and repaints once.
    ASSERT_EQ (counter->count, 1);
    const auto drawn = view.outputPeaks;

    // A marker in the peaks survives every tick that computes nothing.
    view.outputPeaks.fill (-1.0f);
    view.tick();
    // Glue and drive are not punch settings, so this tick must neither recompute nor repaint.
    setParameter (processor, ParamIds::glue, 50.0f);
    setParameter (processor, ParamIds::drive, 12.0f);
    view.tick();
    EXPECT_EQ (counter->count, 1);
    EXPECT_EQ (view.outputPeaks[0], -1.0f);

    struct Change
    {
        const juce::String* id;
        float value;
    };
    // Each punch setting, the source and the punch switch must each cause exactly one recompute
    // and one repaint.
    for (const auto& change : {Change {&ParamIds::punch, 40.0f},
                               Change {&ParamIds::sustain, 30.0f},
                               Change {&ParamIds::punchSpeed, 51.0f},
                               Change {&ParamIds::source, 2.0f},
                               Change {&ParamIds::punchOn, 0.0f}})
    {
        SCOPED_TRACE (change.id->toStdString());
        const auto before = counter->count;
        view.outputPeaks.fill (-1.0f);
        setParameter (processor, *change.id, change.value);
        view.tick();
        EXPECT_EQ (counter->count, before + 1);
        // Peaks are absolute values, so a recompute replaces the -1 marker with zero or more.
        EXPECT_GE (view.outputPeaks[0], 0.0f);
    }

    // Back at the first settings, the same picture: nothing is left over from earlier runs.
    setParameter (processor, ParamIds::punch, 0.0f);
    setParameter (processor, ParamIds::sustain, 0.0f);
    setParameter (processor, ParamIds::punchSpeed, 50.0f);
    setParameter (processor, ParamIds::source, 0.0f);
    setParameter (processor, ParamIds::punchOn, 1.0f);
    view.tick();
    // The restored values are the ones the view first drew with, so the whole array must equal the
    // first picture.
    EXPECT_EQ (view.outputPeaks, drawn);
}
} // namespace knock
