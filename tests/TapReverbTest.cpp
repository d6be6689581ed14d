/*
 * Checks a stereo tap-delay reverb both through its accessors and by running signals through it.
 * The placement tests call prepare and then setTaps, and read each tap's left and right position
 * and its gain. They check that every tap lies within its own slot of the span at several sample
 * rates, and that the same settings always give the same result. The signal tests pass an impulse,
 * noise or silence through runStereoProcessor and measure energy over time windows. Calling reset
 * before a run clears the buffers, so separate runs can be compared exactly.
 */
#include "dsp/TapReverb.h"

#include "StereoRun.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using knock::test::firstNonZero;
using knock::test::Stereo;

// Thin wrapper so each test passes its reverb and mono input to the shared stereo runner and gets
// both output channels back.
Stereo run (knock::TapReverb& taps, const std::vector<float>& in)
{
    return knock::test::runStereoProcessor (taps, in);
}

// Sums squared samples over the half-open range [from, to) in double precision. Nothing checks the
// indices, so callers must keep to below v.size().
double energy (const std::vector<float>& v, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += static_cast<double> (v[static_cast<size_t> (i)]) * v[static_cast<size_t> (i)];
    return sum;
}
} // namespace

TEST (TapReverb, TapsSitInTheirSlotsOverTheSpan)
{
    // 36 slots over the span after the offset; each tap may move up to 0.3 of a slot from
    // its centre. 260 ms after 4 ms puts the first tap near 7.6 ms and the last near 260.4 ms.
    struct Case
    {
        double rate;
        float spanMs, offsetMs;
    };
    // The cases cover spans from 40 to 800 ms, offsets including zero, and rates from 44.1 to 192
    // kHz, so rounding to samples is checked at each rate.
    const Case cases[] = {{48000.0, 260.0f, 4.0f},
                          {44100.0, 800.0f, 80.0f},
                          {192000.0, 40.0f, 0.0f},
                          {96000.0, 300.0f, 0.0f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.rate) + " Hz, " + std::to_string (c.spanMs) + " ms");
        knock::TapReverb taps;
        taps.prepare (c.rate);
        taps.setTaps (c.spanMs, c.offsetMs, 8000.0f, 150.0f);

        // One of the 36 slots in samples. For 260 ms at 48 kHz this is 7.22 ms × 48 = 346.7
        // samples.
        const auto slotSamples = c.spanMs / 36.0 * c.rate * 0.001;
        const auto offsetSamples = c.offsetMs * c.rate * 0.001;
        for (int i = 0; i < knock::TapReverb::numTaps; ++i)
        {
            SCOPED_TRACE ("tap " + std::to_string (i));
            // A slot's centre is i + 0.5; a drift of 0.3 gives the window [i + 0.2, i + 0.8], and
            // one sample of slack is added for rounding. For tap 0 at 48 kHz with a 4 ms offset
            // (192 samples), the window runs from about 260 to 470.
            const auto low = offsetSamples + (i + 0.2) * slotSamples - 1.0;
            const auto high = offsetSamples + (i + 0.8) * slotSamples + 1.0;
            EXPECT_GE (taps.tapLeft (i), low);
            EXPECT_LE (taps.tapLeft (i), high);
            EXPECT_GE (taps.tapRight (i), low);
            EXPECT_LE (taps.tapRight (i), high);
        }
        // The last tap must stay inside the delay buffer, or reading it would wrap or overrun.
        EXPECT_LT (taps.tapLeft (35), taps.bufferSize() - 1);
    }

    knock::TapReverb taps;
    taps.prepare (48000.0);
    taps.setTaps (260.0f, 4.0f, 8000.0f, 150.0f);
    // 365 samples is 7.6 ms at 48 samples per ms, and 12499 is 260.4 ms. The tolerance is 0.3
    // slot, about 104 samples, plus one.
    EXPECT_NEAR (taps.tapLeft (0), 365, 0.3 * 7.22 * 48.0 + 1.0);    // 7.6 ms
    EXPECT_NEAR (taps.tapLeft (35), 12499, 0.3 * 7.22 * 48.0 + 1.0); // 260.4 ms
}

TEST (TapReverb, PlacementDependsOnlyOnTheSettings)
{
    knock::TapReverb a, b;
    a.prepare (48000.0);
    b.prepare (48000.0);
    a.setTaps (260.0f, 4.0f, 8000.0f, 150.0f);
    b.setTaps (500.0f, 20.0f, 3000.0f, 300.0f);
    // b gets other settings first and then a's settings, so any state left over from an earlier
    // setTaps call would show up as a difference.
    b.setTaps (260.0f, 4.0f, 8000.0f, 150.0f);

    int sidesDiffer = 0;
    for (int i = 0; i < knock::TapReverb::numTaps; ++i)
    {
        EXPECT_EQ (a.tapLeft (i), b.tapLeft (i));
        EXPECT_EQ (a.tapRight (i), b.tapRight (i));
        EXPECT_EQ (a.tapGain (i), b.tapGain (i));
        sidesDiffer += a.tapLeft (i) != a.tapRight (i) ? 1 : 0;
    }
    // Most taps sit at different positions on the two sides, which decorrelates left from right.
    EXPECT_GT (sidesDiffer, 30);

    // The same settings give the same sound.
    const auto input = knock::test::noise (4800, 5, 0.5f);
    // Both are cleared before running, so the exact sample-by-sample equality depends only on the
    // settings and the input.
    a.reset();
    b.reset();
    const auto outA = run (a, input);
    const auto outB = run (b, input);
    EXPECT_EQ (outA.left, outB.left);
    EXPECT_EQ (outA.right, outB.right);
}

TEST (TapReverb, GainsRiseOverTheSpanWithAlternatingSigns)
{
    knock::TapReverb taps;
    taps.prepare (48000.0);
    taps.setTaps (260.0f, 4.0f, 8000.0f, 150.0f);

    double power = 0.0;
    for (int i = 0; i < knock::TapReverb::numTaps; ++i)
    {
        SCOPED_TRACE (i);
        const auto g = taps.tapGain (i);
        // Even-indexed taps are positive and odd-indexed taps negative.
        EXPECT_EQ (g > 0.0f, i % 2 == 0);
        if (i > 0)
        {
            // Each magnitude is strictly larger than the one before, so the response swells across
            // the span.
            EXPECT_GT (std::abs (g), std::abs (taps.tapGain (i - 1)));
        }
        power += static_cast<double> (g) * g;
    }
    EXPECT_NEAR (power, 0.81, 1.0e-4); // the whole bank at -0.9 dB
}

TEST (TapReverb, ImpulseSwellsTowardTheEndOfTheSpanThenStops)
{
    constexpr double rate = 48000.0;
    knock::TapReverb taps;
    taps.prepare (rate);
    taps.setTaps (300.0f, 10.0f, 12000.0f, 40.0f);
    // A 0.8 s impulse is 38400 samples, long enough to cover the 310 ms span and the diffuser
    // tail.
    const auto out = run (taps, knock::test::impulse (static_cast<int> (0.8 * rate)));

    // Nothing before the first tap, which lies after the offset.
    EXPECT_EQ (firstNonZero (out.left), taps.tapLeft (0));
    EXPECT_EQ (firstNonZero (out.right), taps.tapRight (0));
    // 480 samples is the 10 ms offset at 48 kHz.
    EXPECT_GT (firstNonZero (out.left), 480);

    // Tap power grows as base^3.2: the last third carries about 19 dB more than the first.
    const auto ms = [] (double t) { return static_cast<int> (t * 48.0); };
    const auto first =
        energy (out.left, ms (10.0), ms (110.0)) + energy (out.right, ms (10.0), ms (110.0));
    const auto last =
        energy (out.left, ms (210.0), ms (310.0)) + energy (out.right, ms (210.0), ms (310.0));
    EXPECT_NEAR (10.0 * std::log10 (last / first), 19.2, 3.0);

    // The diffusers ring out within 100 ms after the span.
    const auto tail =
        energy (out.left, ms (420.0), ms (800.0)) + energy (out.right, ms (420.0), ms (800.0));
    EXPECT_LT (10.0 * std::log10 (tail / last), -60.0);
}

TEST (TapReverb, SilenceGivesSilenceAndResetClearsTheBuffer)
{
    knock::TapReverb taps;
    taps.prepare (48000.0);
    taps.setTaps (400.0f, 20.0f, 8000.0f, 150.0f);

    // Half a second of zeros must give exact zeros, so no noise or offset is added.
    const auto quiet = run (taps, std::vector<float> (24000, 0.0f));
    EXPECT_EQ (knock::test::peak (quiet.left), 0.0f);
    EXPECT_EQ (knock::test::peak (quiet.right), 0.0f);

    const auto loud = run (taps, knock::test::noise (4800, 9, 0.8f));
    EXPECT_GT (knock::test::peak (loud.left), 0.001f);

    // After reset, silence in must again give exact zeros, so reset has cleared every buffer that
    // the noise filled.
    taps.reset();
    const auto after = run (taps, std::vector<float> (24000, 0.0f));
    EXPECT_EQ (knock::test::peak (after.left), 0.0f);
    EXPECT_EQ (knock::test::peak (after.right), 0.0f);
}
