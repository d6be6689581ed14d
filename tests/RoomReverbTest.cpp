/*
 * Checks a stereo room reverb through its mono-in, stereo-out runner. It checks delay-line lengths
 * and per-pass gains against size and decay, the decay clamp, when the first return arrives after
 * the pre-delay, and the tail slope. It also checks that the two sides are decorrelated, that
 * silence and reset give exact silence, and that extreme settings stay finite. The decay slope is
 * measured after a 1 kHz low-pass by comparing windowed energy.
 */
#include "dsp/RoomReverb.h"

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

Stereo run (knock::RoomReverb& reverb, const std::vector<float>& in)
{
    // Forwards to the shared stereo runner and returns both output sides.
    return knock::test::runStereoProcessor (reverb, in);
}

// The highs fall faster through the damping; the decay time holds below it.
Stereo belowOneKilohertz (Stereo s, double rate)
{
    for (auto* side : {&s.left, &s.right})
    {
        knock::Biquad lowPass;
        // Each side gets a fresh Biquad, so the right side does not start from the state the left
        // side left behind.
        lowPass.setLowPass (rate, 1000.0, 0.707);
        for (auto& x : *side)
            x = static_cast<float> (lowPass.process (x));
    }
    return s;
}

// Energy of both sides between two times, in dB.
double windowDb (const Stereo& s, double rate, double fromSeconds, double toSeconds)
{
    const auto from = static_cast<int> (fromSeconds * rate);
    const auto length = static_cast<int> ((toSeconds - fromSeconds) * rate);
    const auto l = knock::test::rmsDb (s.left.data() + from, length);
    const auto r = knock::test::rmsDb (s.right.data() + from, length);
    // Turns each side's dB back into power, averages the two powers and returns the result in dB.
    // This is a mean of energy, not of dB values.
    return 10.0 * std::log10 (0.5 * (std::pow (10.0, l / 10.0) + std::pow (10.0, r / 10.0)));
}
} // namespace

TEST (RoomReverb, LineLengthsAndGainsFollowSizeAndDecay)
{
    // Line delay = size factor x row delay; each pass loses 60 dB x delay / decay.
    struct Case
    {
        const char* name;
        int type, line;
        float size, decay;
        double lengthSamples, gain;
    };
    const Case cases[] = {
        {"ROOM 40 %, 0.6 s, line 0: 2.56 x 3.1 ms", 0, 0, 0.4f, 0.6f, 380.928, 0.91268},
        {"ROOM 40 %, 0.6 s, line 7: 2.56 x 11.9 ms", 0, 7, 0.4f, 0.6f, 1462.272, 0.70417},
        {"STUDIO 0 %, 1 s, line 0: 1.2 x 6.1 ms", 4, 0, 0.0f, 1.0f, 351.36, 0.95069},
        {"GATED 100 %, 2 s, line 7: 3.0 x 15.7 ms", 1, 7, 1.0f, 2.0f, 2260.8, 0.84987},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        knock::RoomReverb reverb;
        reverb.prepare (48000.0);
        reverb.setType (c.type, c.size, c.decay, 8000.0f, 0.0f, 150.0f, 0.25f);
        EXPECT_EQ (reverb.voicing(), c.type);
        EXPECT_NEAR (reverb.lineLength (c.line), c.lengthSamples, 0.01);
        EXPECT_NEAR (reverb.lineGain (c.line), c.gain, 1.0e-4);
    }
}

TEST (RoomReverb, DecayIsLimitedToATenthOfASecondAndThirtySeconds)
{
    struct Case
    {
        float decay;
        double gain; // line 0 of ROOM at 40 %: 7.936 ms per pass
    };
    // A decay of 0.05 s is clamped to 0.1 s: 60 × 0.007936 / 0.1 = 4.76 dB, giving a gain of
    // 0.578. A decay of 40 s is clamped to 30 s: 0.0159 dB, giving 0.99817.
    const Case cases[] = {{0.05f, 0.57799}, {0.1f, 0.57799}, {40.0f, 0.99817}, {30.0f, 0.99817}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.decay);
        knock::RoomReverb reverb;
        reverb.prepare (48000.0);
        reverb.setType (0, 0.4f, c.decay, 8000.0f, 0.0f, 150.0f, 0.25f);
        EXPECT_NEAR (reverb.lineGain (0), c.gain, 1.0e-4);
    }
}

TEST (RoomReverb, FirstReturnArrivesAfterThePreDelayAndTheShortestLine)
{
    // Without modulation the shortest line (line 0 of ROOM at 40 %: 380.9 samples at 48 kHz,
    // 761.9 at 96 kHz) is read with linear interpolation, so its first echo shows one sample
    // before the whole delay.
    struct Case
    {
        double rate;
        float preDelayMs;
        int firstSample;
    };
    // 80 ms is 3840 samples, -5 ms acts as zero, and 10 ms at 96 kHz is 960 samples.
    const Case cases[] = {
        {48000.0, 0.0f, 380},
        {48000.0, 80.0f, 3840 + 380},
        {48000.0, -5.0f, 380},
        {48000.0, 1000.0f, 16382 + 380}, // limited to the 16384-sample line less 2
        {96000.0, 10.0f, 960 + 761},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.rate) + " Hz, " + std::to_string (c.preDelayMs) + " ms");
        knock::RoomReverb reverb;
        reverb.prepare (c.rate);
        // The last argument is 0 here, where the other tests pass 0.25; this is the "without
        // modulation" case the comment above assumes.
        reverb.setType (0, 0.4f, 0.6f, 8000.0f, c.preDelayMs, 150.0f, 0.0f);
        // The impulse length covers the expected first echo plus 200 samples.
        const auto out = run (reverb, knock::test::impulse (c.firstSample + 200));
        EXPECT_EQ (firstNonZero (out.left), c.firstSample);
        EXPECT_EQ (firstNonZero (out.right), c.firstSample);
    }
}

TEST (RoomReverb, TailFallsSixtyDecibelsPerDecayTime)
{
    struct Case
    {
        int type;
        float decay;
    };
    const Case cases[] = {{0, 0.5f}, {0, 1.0f}, {0, 2.0f}, {4, 1.0f}, {1, 1.6f}, {4, 3.0f}};
    constexpr double rate = 48000.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("type " + std::to_string (c.type) + ", " + std::to_string (c.decay) + " s");
        knock::RoomReverb reverb;
        reverb.prepare (rate);
        // Tone 20000 Hz and low cut 20 Hz, against 8000 Hz and 150 Hz elsewhere, so little of the
        // band below 1 kHz is cut.
        reverb.setType (c.type, 0.5f, c.decay, 20000.0f, 0.0f, 20.0f, 0.25f);
        const auto out = belowOneKilohertz (
            run (reverb, knock::test::impulse (static_cast<int> (0.7 * rate))), rate);

        // Decay time from the fall between two windows 0.4 s apart, measured below 1 kHz
        // where the damping barely acts.
        const auto dropDb = windowDb (out, rate, 0.2, 0.3) - windowDb (out, rate, 0.6, 0.7);
        // Worked example: a 1 s decay falls 24 dB over the 0.4 s between window starts, and 60 ×
        // 0.4 / 24 = 1.0 s. The tolerance is 10 % of the set decay.
        const auto measuredSeconds = 60.0 * 0.4 / dropDb;
        EXPECT_NEAR (measuredSeconds, c.decay, 0.1 * c.decay);
    }
}

TEST (RoomReverb, SidesAreDecorrelated)
{
    knock::RoomReverb reverb;
    reverb.prepare (48000.0);
    reverb.setType (0, 0.4f, 0.8f, 8000.0f, 0.0f, 150.0f, 0.25f);
    const auto out = run (reverb, knock::test::noise (24000, 7, 0.5f));

    double lr = 0.0, ll = 0.0, rr = 0.0;
    // Skips the first 4800 samples (100 ms), so only the later tail is compared.
    for (size_t i = 4800; i < out.left.size(); ++i)
    {
        lr += static_cast<double> (out.left[i]) * out.right[i];
        ll += static_cast<double> (out.left[i]) * out.left[i];
        rr += static_cast<double> (out.right[i]) * out.right[i];
    }
    EXPECT_GT (ll, 0.0);
    // The normalised cross-correlation of the two sides must stay below 0.3 in magnitude. The
    // check on ll above makes sure the output is not silent.
    EXPECT_LT (std::abs (lr) / std::sqrt (ll * rr), 0.3);
}

TEST (RoomReverb, SilenceGivesSilenceAndResetClearsTheTail)
{
    knock::RoomReverb reverb;
    reverb.prepare (48000.0);
    reverb.setType (4, 0.7f, 2.0f, 6000.0f, 10.0f, 100.0f, 0.3f);

    const auto quiet = run (reverb, std::vector<float> (9600, 0.0f));
    EXPECT_EQ (knock::test::peak (quiet.left), 0.0f);
    EXPECT_EQ (knock::test::peak (quiet.right), 0.0f);

    const auto loud = run (reverb, knock::test::noise (4800, 3, 0.8f));
    EXPECT_GT (knock::test::peak (loud.left), 0.01f);

    // After loud noise, reset must leave a following silent run at exactly zero.
    reverb.reset();
    const auto after = run (reverb, std::vector<float> (9600, 0.0f));
    EXPECT_EQ (knock::test::peak (after.left), 0.0f);
    EXPECT_EQ (knock::test::peak (after.right), 0.0f);
}

TEST (RoomReverb, LongestDecayStaysBoundedUnderLoudInput)
{
    for (const auto rate : {44100.0, 192000.0})
    {
        SCOPED_TRACE (rate);
        knock::RoomReverb reverb;
        reverb.prepare (rate);
        // Decay 30 s, largest size and loud noise for two seconds at both a low and a very high
        // rate. The output must stay finite and below 100.
        reverb.setType (4, 1.0f, 30.0f, 20000.0f, 80.0f, 20.0f, 1.0f);
        const auto out = run (reverb, knock::test::noise (static_cast<int> (rate * 2.0), 11, 4.0f));

        bool finite = true;
        for (size_t i = 0; i < out.left.size(); ++i)
            finite = finite && std::isfinite (out.left[i]) && std::isfinite (out.right[i]);
        EXPECT_TRUE (finite);
        EXPECT_LT (knock::test::peak (out.left), 100.0f);
        EXPECT_LT (knock::test::peak (out.right), 100.0f);
    }
}
