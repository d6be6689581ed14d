/*
 * Exercises MeterStrip, a captioned bar that reads its value through a callback on each tick. A
 * rise is shown at once and a fall shrinks the shown value by a quarter per tick, with a repaint
 * only while the shown value still moves. The Strip helper binds the callback to its own value
 * field and records repaints, so each test sets value, ticks, and reads back shown and the repaint
 * count. The tests cover decay and settling, idle ticks, non-finite readings, where the bar fills
 * in a laid-out strip, and how it tracks the engine's published glue reduction while audio runs.
 */
#include "DrumSignal.h"
#include "EditorFixture.h"
#include "ProcessorFixture.h"

#include "editor/panels/Labels.h"
#include "editor/panels/MeterStrip.h"

#include <gtest/gtest.h>

#include <limits>

using knock::MeterStrip;
using knock::test::RepaintRecorder;
using knock::test::shown;

namespace
{
const juce::Colour barColour (0xff36c9b0);

// Members are built in declaration order, which this relies on: the callback reads value through
// this at tick time, and probe is made from the strip, so strip must come before it.
struct Strip
{
    float value = 0.0f;
    // The third argument is the reading that fills the bar completely, as the fill test below
    // shows with 12 against 6 and 40.
    MeterStrip strip {"CLIPPED", barColour, 12.0f, [this] { return value; }};
    RepaintRecorder probe {shown (strip)};
};
} // namespace

TEST (MeterStrip, JumpsUpAtOnceAndFallsByAQuarterPerTick)
{
    Strip s;
    s.value = 12.0f;
    s.strip.tick();
    EXPECT_FLOAT_EQ (s.strip.shown, 12.0f);
    // The jump from 0 to 12 costs exactly one repaint.
    EXPECT_EQ (s.probe.count(), 1);

    s.value = 0.0f;
    // Each fall keeps three quarters: 12 x 0.75 = 9, 9 x 0.75 = 6.75, 6.75 x 0.75 = 5.0625.
    for (const float expected : {9.0f, 6.75f, 5.0625f})
    {
        s.strip.tick();
        EXPECT_NEAR (s.strip.shown, expected, 1.0e-4f);
    }

    // Once a step is 0.01 dB or less the strip stops repainting for good.
    int ticks = 0;
    // Forget earlier repaints so the loop below watches only the ones it causes.
    s.probe.areas.clear();
    int lastRepaintCount = -1;
    // Stops at the first tick that adds no repaint; the cap of 100 keeps a strip that never
    // settles from looping forever.
    while (s.probe.count() != lastRepaintCount && ticks < 100)
    {
        lastRepaintCount = s.probe.count();
        s.strip.tick();
        ++ticks;
    }
    EXPECT_LT (ticks, 100);
    // A quarter-step of 0.01 or less means shown is at most 0.04, plus a little float slack.
    EXPECT_LE (s.strip.shown, 0.04f + 1.0e-6f);
    const auto settled = s.probe.count();
    // Twenty more ticks after settling must add no repaint at all.
    for (int i = 0; i < 20; ++i)
        s.strip.tick();
    EXPECT_EQ (s.probe.count(), settled);
}

TEST (MeterStrip, AnIdleTickRepaintsNothing)
{
    Strip s;
    for (int i = 0; i < 10; ++i)
        s.strip.tick();
    // The reading stays 0 and shown starts at 0, so nothing changes and nothing repaints.
    EXPECT_EQ (s.probe.count(), 0);
}

TEST (MeterStrip, ANonFiniteReadingCountsAsZero)
{
    Strip s;
    s.value = 8.0f;
    // A rise is taken at once, so shown starts the loop at 8.
    s.strip.tick();

    for (const auto broken : {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()})
    {
        s.value = broken;
        s.strip.tick();
        // Each of NaN, +inf and -inf must act as a reading of 0, giving one quarter-fall per tick.
        ASSERT_TRUE (std::isfinite (s.strip.shown));
    }
    // Three falls towards 0 from 8 dB.
    EXPECT_NEAR (s.strip.shown, 8.0f * 0.75f * 0.75f * 0.75f, 1.0e-4f);
}

TEST (MeterStrip, TheBarFillsFromItsRightEndAndFullyAtTheRange)
{
    Strip s;
    s.strip.setBounds (0, 0, 300, 24);
    // The bar's left end is a 10 px margin, the caption's width as textWidth measures it, and a 10
    // px gap.
    const auto barLeft = 10.0f + knock::textWidth ("CLIPPED", 9.5f, 0.06f) + 10.0f;
    // The bar's right end sits 10 + 50 + 8 px in from the strip's 300 px right edge.
    const auto barRight = 300.0f - 10.0f - 50.0f - 8.0f;

    struct Case
    {
        float value;
        bool leftFilled, rightFilled;
    };
    // A rise is taken at once, so one tick shows the value.
    const Case cases[] = {{0.0f, false, false},
                          {-3.0f, false, false},
                          {6.0f, false, true},
                          {12.0f, true, true},
                          {40.0f, true, true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        // Resetting shown to 0 makes every case a rise, which is shown in one tick; a fall would
        // decay instead.
        s.strip.shown = 0.0f;
        s.value = c.value;
        s.strip.tick();
        const auto image = s.strip.createComponentSnapshot (s.strip.getLocalBounds());
        // Pixels are sampled 4 px inside each end on row 12, the middle of the 24 px strip, away
        // from the rounded ends; with 6 of 12 only the right sample is filled, because the bar
        // grows from its right end.
        EXPECT_EQ (image.getPixelAt (static_cast<int> (barLeft) + 4, 12) == barColour,
                   c.leftFilled);
        EXPECT_EQ (image.getPixelAt (static_cast<int> (barRight) - 4, 12) == barColour,
                   c.rightFilled);
    }
}

struct MeterStripOnEngine : knock::test::ProcessorFixture
{
};

TEST_F (MeterStripOnEngine, FollowsThePublishedGlueReduction)
{
    using knock::test::setParameter;
    // Glue switched on at full amount, so the drum hits drive real gain reduction.
    setParameter (processor, "glueOn", 1.0f);
    setParameter (processor, "glue", 100.0f);

    // The callback reads the engine's atomic glueReduction, the same value checked after each
    // block.
    MeterStrip strip ("GAIN REDUCTION",
                      barColour,
                      24.0f,
                      [this] { return processor.engine.glueReduction.load(); });

    knock::test::DrumSignal drums (7, rate);
    float highest = 0.0f;
    for (int b = 0; b < 100; ++b)
    {
        // One mono drum block, passed to run as both channels.
        std::vector<float> left (block);
        drums.fill (left.data(), block);
        run ({left, left});
        strip.tick();
        const auto published = processor.engine.glueReduction.load();
        // A rise shows at once; a fall never drops below what the engine publishes.
        EXPECT_GE (strip.shown, published - 1.0e-4f);
        highest = std::max (highest, published);
    }
    // Confirms the reduction went above 1, so the check above was made on values that actually
    // moved.
    EXPECT_GT (highest, 1.0f);
}
