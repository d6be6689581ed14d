/*
 * Drives a GainMeter from the punch gain that the processor's engine publishes, and checks how the
 * shown value follows it, when the meter asks for repaints and what it draws. Each tick reads the
 * published gain. A swing larger in magnitude than the shown value is taken at once, a smaller one
 * moves 30% of the way, and a non-finite gain counts as zero. The fixture wraps the meter in a
 * RepaintRecorder, so each test can count the repaints the ticks cause.
 */
#include "EditorFixture.h"

#include "editor/panels/GainMeter.h"
#include "editor/panels/Labels.h"
#include "plugin/KnockProcessor.h"

#include <gtest/gtest.h>

#include <limits>

using knock::GainMeter;
using knock::test::RepaintRecorder;
using knock::test::shown;

namespace
{
const juce::Colour barColour (0xffffc93d);

struct GainMeterTest : ::testing::Test
{
    // Writes straight into the engine's atomic, which is the value the meter's next tick reads.
    void publish (float gainDb) { processor.engine.punchGain.store (gainDb); }

    KnockProcessor processor;
    GainMeter meter {processor, barColour};
    RepaintRecorder probe {shown (meter)};
};
} // namespace

TEST_F (GainMeterTest, ALargerSwingEitherWayShowsAtOnceASmallerOneEasesIn)
{
    struct Step
    {
        float published, shown;
    };
    // Traced from a shown value of 0: 3 is larger, so it is taken at once; -5 is larger still, so
    // it is taken at once. 2 is smaller in magnitude, so the meter eases to -2.9. Then 0 eases to
    // -2.9 + 2.9 x 0.3 = -2.03.
    const Step steps[] = {
        {3.0f, 3.0f},
        {-5.0f, -5.0f}, // larger magnitude across the sign change
        {2.0f, -2.9f},  // -5 + (2 + 5) x 0.3
        {0.0f, -2.03f},
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.published);
        publish (s.published);
        meter.tick();
        EXPECT_NEAR (meter.shown, s.shown, 1.0e-4f);
    }
}

TEST_F (GainMeterTest, RepaintsOnlyWhenTheShownGainMoves)
{
    // With nothing published, the shown value never moves, so no tick repaints.
    for (int i = 0; i < 5; ++i)
        meter.tick();
    EXPECT_EQ (probe.count(), 0);

    publish (6.0f);
    meter.tick();
    // The first tick jumps to 6 and repaints. The second tick finds the shown value already at 6
    // and stays quiet.
    meter.tick();
    EXPECT_EQ (probe.count(), 1);

    publish (6.01f); // within 0.02 dB
    meter.tick();
    EXPECT_EQ (probe.count(), 1);
}

TEST_F (GainMeterTest, ANonFiniteGainCountsAsZero)
{
    publish (-5.0f);
    meter.tick();
    publish (std::numeric_limits<float>::quiet_NaN());
    meter.tick();
    // NaN is eased toward as if it were 0, so the shown value becomes -5 + (0 + 5) x 0.3 = -3.5.
    EXPECT_NEAR (meter.shown, -3.5f, 1.0e-4f);
    publish (std::numeric_limits<float>::infinity());
    meter.tick();
    EXPECT_TRUE (std::isfinite (meter.shown));
}

TEST_F (GainMeterTest, FillsOneHalfFromTheCentreAndAlwaysMarksIt)
{
    meter.setBounds (0, 0, 400, 24);
    // The bar starts 10 px after the "GAIN NOW" label, which itself starts 10 px in. It ends 10 +
    // 56 + 8 px before the right edge. Probes sit 3 px inside each end and 3 px either side of the
    // centre, on row 12, the middle of the 24 px meter.
    const auto barLeft = 10.0f + knock::textWidth ("GAIN NOW", 9.5f, 0.06f) + 10.0f;
    const auto barRight = 400.0f - 10.0f - 56.0f - 8.0f;
    const auto centre = (barLeft + barRight) * 0.5f;
    const auto left = static_cast<int> (barLeft) + 3;
    const auto right = static_cast<int> (barRight) - 3;

    struct Case
    {
        float gainDb;
        bool leftEnd, leftOfCentre, rightOfCentre, rightEnd;
    };
    // 0 dB fills nothing. The sign picks the half that is filled. 12 dB passes the centre but
    // stops short of the right end, while 30 dB reaches it.
    const Case cases[] = {
        {0.0f, false, false, false, false},
        {30.0f, false, false, true, true},
        {-30.0f, true, true, false, false},
        {12.0f, false, false, true, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.gainDb);
        meter.shown = c.gainDb;
        const auto image = meter.createComponentSnapshot (meter.getLocalBounds());
        const auto filled = [&] (int x) { return image.getPixelAt (x, 12) == barColour; };
        EXPECT_EQ (filled (left), c.leftEnd);
        EXPECT_EQ (filled (static_cast<int> (centre) - 3), c.leftOfCentre);
        EXPECT_EQ (filled (static_cast<int> (centre) + 3), c.rightOfCentre);
        EXPECT_EQ (filled (right), c.rightEnd);
        // The centre mark stands above the bar, 16 px high from 3 px over its top.
        EXPECT_NE (image.getPixelAt (static_cast<int> (centre), 7), juce::Colour (0xff0f1318));
    }
}
