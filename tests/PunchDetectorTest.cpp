/*
 * Checks a per-sample drum transient detector by feeding it synthetic hits: decaying sines built
 * by addHit, or a drum signal in the block test. runDetector steps a detector through a mono
 * signal one sample at a time and collects the sample indices where it reports a trigger, along
 * with its gain in dB. The tests check trigger spacing against the hold, the relative and absolute
 * level thresholds, and the bounds of the punch and sustain gain. They also check the return to
 * unity, when setSource retunes, what reset does, and that block processing matches single samples
 * exactly.
 */
#include "dsp/PunchDetector.h"

#include "tests/DrumSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

using knock::PunchDetector;

namespace
{
constexpr double rate = 48000.0;
constexpr double pi = 3.14159265358979323846;

// Truncates to whole samples at 48 kHz: samples (5) is 240, samples (10) is 480 and samples (45)
// is 2160.
int samples (double ms) { return static_cast<int> (ms * 0.001 * rate); }

/** Adds a drum-like hit: a sine of the given pitch that decays with a 30 ms time constant. */
void addHit (std::vector<float>& signal,
             int start,
             double frequencyHz,
             float amplitude,
             double lengthMs = 150.0)
{
    // Stops at the hit length or at the end of the signal, whichever comes first, so a late hit is
    // cut short. Hits are added to what is already there, so overlapping hits sum.
    for (int i = 0; i < samples (lengthMs) && start + i < static_cast<int> (signal.size()); ++i)
    {
        // Time in seconds from the start of the hit. The envelope exp (-t / 0.03) is about 0.37 at
        // 30 ms and about 0.0067 at 150 ms.
        const auto t = i / rate;
        signal[static_cast<size_t> (start + i)] +=
            amplitude *
            static_cast<float> (std::sin (2.0 * pi * frequencyHz * t) * std::exp (-t / 0.03));
    }
}

/** True when a trigger falls within the first 5 ms of a hit. */
bool triggersAtOnset (const std::vector<int>& triggers, int onset)
{
    // The window runs from the onset up to, but not including, onset + 240 samples, so a trigger
    // at onset + 240 does not count.
    return std::any_of (triggers.begin(),
                        triggers.end(),
                        [onset] (int t) { return t >= onset && t < onset + samples (5.0); });
}

struct Result
{
    std::vector<int> triggers;
    std::vector<float> gainDb;
};

/** Runs a mono signal through a detector prepared at 48 kHz for a source. */
Result runDetector (const std::vector<float>& signal,
                    int source,
                    float punch,
                    float sustain,
                    float speed = 50.0f,
                    PunchDetector* shared = nullptr)
{
    // The local detector is used only when no shared one is given. A shared detector is not
    // prepared again here and keeps its state between calls, which the reset test relies on.
    PunchDetector local;
    auto& detector = shared != nullptr ? *shared : local;

    if (shared == nullptr)
        detector.prepare (rate);

    // Called on every run, also for a shared detector. With an unchanged source and speed it
    // leaves the tuning alone, as the retune test checks.
    detector.setSource (source, speed);
    Result result;

    for (size_t i = 0; i < signal.size(); ++i)
    {
        float trigger = 0.0f;
        // Both input arguments get the same sample here. The trigger out-parameter goes above zero
        // on the sample where a hit is reported.
        const auto gain = detector.process (signal[i], signal[i], punch, sustain, trigger);
        // Stored in dB, so unity gain reads 0 dB.
        result.gainDb.push_back (20.0f * std::log10 (gain));

        if (trigger > 0.0f)
            result.triggers.push_back (static_cast<int> (i));
    }

    return result;
}
} // namespace

TEST (PunchDetector, TriggersAreAtLeastTheSourcesHoldApart)
{
    struct Case
    {
        const char* name;
        int source;
        double pitchHz, holdMs, lengthMs, gapMs;
    };
    // Source 1 holds 80 ms (3840 samples) and source 3 holds 28 ms (1344 samples). A 60 ms gap is
    // inside the 80 ms hold, so no trigger is expected at the second onset; a 100 ms gap is
    // outside it, so one is.
    const Case cases[] = {
        {"kick, 60 ms apart", 1, 80.0, 80.0, 150.0, 60.0},
        {"kick, 100 ms apart", 1, 80.0, 80.0, 150.0, 100.0},
        {"hats, 20 ms apart", 3, 8000.0, 28.0, 15.0, 20.0},
        {"hats, 40 ms apart", 3, 8000.0, 28.0, 15.0, 40.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A 400 ms buffer is 19200 samples; the first hit starts at sample 480.
        std::vector<float> signal (static_cast<size_t> (samples (400.0)), 0.0f);
        const auto first = samples (10.0);
        const auto second = samples (10.0 + c.gapMs);
        addHit (signal, first, c.pitchHz, 0.8f, c.lengthMs);
        addHit (signal, second, c.pitchHz, 0.8f, c.lengthMs);

        const auto triggers = runDetector (signal, c.source, 0.0f, 0.0f).triggers;
        EXPECT_TRUE (triggersAtOnset (triggers, first));
        // A hit that starts within the hold of the last trigger is not reported at its start.
        EXPECT_EQ (triggersAtOnset (triggers, second), c.gapMs > c.holdMs);

        // Every consecutive pair of triggers must be spaced by more than the hold, not only the
        // two onsets.
        for (size_t i = 1; i < triggers.size(); ++i)
            EXPECT_GT (triggers[i] - triggers[i - 1], samples (c.holdMs));
    }
}

TEST (PunchDetector, AHitBelowAQuarterOfTheDecayingPeakDoesNotTrigger)
{
    struct Case
    {
        const char* name;
        float secondAmplitude;
        size_t expectedTriggers;
    };
    // 150 ms after a full hit its peak has fallen by 0.9 dB, so the quarter line sits near 0.24.
    const Case cases[] = {{"a fifth as loud", 0.2f, 1}, {"two fifths as loud", 0.4f, 2}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<float> signal (static_cast<size_t> (samples (400.0)), 0.0f);
        // The full hit starts at 10 ms and the second at 160 ms. Against the quarter line near
        // 0.24, an amplitude of 0.2 falls below it and 0.4 lies above it.
        addHit (signal, samples (10.0), 200.0, 1.0f);
        addHit (signal, samples (160.0), 200.0, c.secondAmplitude);
        EXPECT_EQ (runDetector (signal, 0, 0.0f, 0.0f).triggers.size(), c.expectedTriggers);
    }
}

TEST (PunchDetector, HitsBelowTheLevelFloorDoNotTrigger)
{
    struct Case
    {
        const char* name;
        float levelDb;
        size_t expectedTriggers;
    };
    const Case cases[] = {{"-60 dB", -60.0f, 0}, {"-48 dB", -48.0f, 1}, {"-20 dB", -20.0f, 1}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<float> signal (static_cast<size_t> (samples (200.0)), 0.0f);
        // Converts dB to linear: -60 dB gives 0.001, -48 dB about 0.004 and -20 dB gives 0.1. The
        // floor must lie between the first two.
        addHit (signal, samples (10.0), 200.0, std::pow (10.0f, c.levelDb / 20.0f));
        EXPECT_EQ (runDetector (signal, 0, 0.0f, 0.0f).triggers.size(), c.expectedTriggers);
    }
}

TEST (PunchDetector, HitsAreReportedWithTheAmountsAtZeroAndTheGainStaysAtUnity)
{
    std::vector<float> signal (static_cast<size_t> (samples (200.0)), 0.0f);
    addHit (signal, samples (10.0), 200.0, 0.8f);
    const auto result = runDetector (signal, 0, 0.0f, 0.0f);

    // With both amounts at zero the hit is still counted, yet every gain sample must be exactly 0
    // dB. ASSERT_EQ stops at the first sample that differs.
    EXPECT_EQ (result.triggers.size(), 1u);
    for (const auto g : result.gainDb)
        ASSERT_EQ (g, 0.0f);
}

TEST (PunchDetector, AttackGainStaysWithinTheLawsLimits)
{
    // At the 30 dB limit of the transient measure the attack weight is 1 - exp(-28.5 / 8):
    // +27.2 dB for punch 2 and -15.5 dB for punch -1.
    const auto weight = 1.0 - std::exp (-28.5 / 8.0);
    std::vector<float> signal (static_cast<size_t> (samples (300.0)), 0.0f);
    addHit (signal, samples (10.0), 2000.0, 0.8f);

    // Speed 100 here, against the default of 50 in runDetector.
    const auto boost = runDetector (signal, 0, 2.0f, 0.0f, 100.0f);
    const auto boostPeak = *std::max_element (boost.gainDb.begin(), boost.gainDb.end());
    EXPECT_LE (boostPeak, 2.0 * 14.0 * weight + 0.01);
    // The lower bounds make the test fail if the law gives too little gain, not only too much.
    EXPECT_GT (boostPeak, 20.0f);

    const auto cut = runDetector (signal, 0, -1.0f, 0.0f, 100.0f);
    const auto cutPeak = *std::min_element (cut.gainDb.begin(), cut.gainDb.end());
    EXPECT_GE (cutPeak, -16.0 * weight - 0.01);
    EXPECT_LT (cutPeak, -10.0f);
}

TEST (PunchDetector, SustainLiftsOrLowersTheTailByAtMostFourteenDecibels)
{
    std::vector<float> signal (static_cast<size_t> (samples (300.0)), 0.0f);
    addHit (signal, samples (10.0), 200.0, 0.8f);

    const auto lift = runDetector (signal, 0, 0.0f, 1.0f);
    const auto liftPeak = *std::max_element (lift.gainDb.begin(), lift.gainDb.end());
    EXPECT_GT (liftPeak, 3.0f);
    EXPECT_LE (liftPeak, 14.0f);

    const auto lower = runDetector (signal, 0, 0.0f, -1.0f);
    const auto lowerPeak = *std::min_element (lower.gainDb.begin(), lower.gainDb.end());
    EXPECT_LT (lowerPeak, -3.0f);
    EXPECT_GE (lowerPeak, -14.0f);
}

TEST (PunchDetector, SilenceBringsTheGainBackToUnity)
{
    // The hit ends at 160 ms, which leaves about 1.34 s of silence before the last sample.
    std::vector<float> signal (static_cast<size_t> (samples (1500.0)), 0.0f);
    addHit (signal, samples (10.0), 200.0, 0.8f);
    const auto result = runDetector (signal, 0, 1.0f, 1.0f);

    EXPECT_GT (*std::max_element (result.gainDb.begin(), result.gainDb.end()), 3.0f);
    // Only the final sample is checked, to within 0.01 dB of unity.
    EXPECT_NEAR (result.gainDb.back(), 0.0f, 0.01f);
}

TEST (PunchDetector, SetSourceRetunesOnlyOnAChangeOfSourceOrSpeed)
{
    // The hold is observable tuning: SNARE holds 55 ms, 2640 samples at 48 kHz.
    PunchDetector detector;
    detector.prepare (rate);
    // prepare alone already tunes the detector, to the 2160-sample hold.
    EXPECT_EQ (detector.holdSamples, 2160); // KIT, 45 ms

    detector.setSource (2, 50.0f);
    EXPECT_EQ (detector.holdSamples, 2640);

    struct Step
    {
        const char* name;
        int source;
        float speed;
        bool retunes;
    };
    // Together the steps put the speed tolerance between 0.005 and 0.02.
    const Step steps[] = {
        {"same source and speed", 2, 50.0f, false},
        {"speed 0.005 away", 2, 50.005f, false},
        {"speed 0.02 away", 2, 50.02f, true},
        {"another source", 1, 50.02f, true},
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.name);
        // Tuning cannot produce -7, so any other value after setSource shows that it retuned.
        detector.holdSamples = -7;
        detector.setSource (s.source, s.speed);
        EXPECT_EQ (detector.holdSamples != -7, s.retunes);
    }
}

TEST (PunchDetector, ResetLetsTheNextHitTriggerAtOnce)
{
    std::vector<float> signal (static_cast<size_t> (samples (30.0)), 0.0f);
    addHit (signal, 0, 200.0, 0.8f, 30.0);

    PunchDetector detector;
    detector.prepare (rate);
    EXPECT_TRUE (
        triggersAtOnset (runDetector (signal, 0, 0.0f, 0.0f, 50.0f, &detector).triggers, 0));

    // 30 ms later the 45 ms hold of KIT still blocks the repeat; after a reset it counts at once.
    EXPECT_FALSE (
        triggersAtOnset (runDetector (signal, 0, 0.0f, 0.0f, 50.0f, &detector).triggers, 0));
    // The second pass started 1440 samples after the first trigger, inside the 2160-sample hold.
    // reset clears the hold, so the third pass triggers at sample 0 again.
    detector.reset();
    EXPECT_TRUE (
        triggersAtOnset (runDetector (signal, 0, 0.0f, 0.0f, 50.0f, &detector).triggers, 0));
}

// The engine runs the detector a block at a time and the editor's hit picture one sample at a
// time: both must give the very same gains and hits, across chunk edges and changing amounts.
TEST (PunchDetector, BlocksGiveTheSameGainsAndTriggersAsSingleSamples)
{
    struct Case
    {
        int source;
        float punch, sustain; // at the end of a ramp from 0
    };
    const Case cases[] = {{0, 0.0f, 0.0f}, {1, 0.8f, -0.4f}, {2, -0.5f, 0.7f}, {3, 1.0f, 1.0f}};
    // The sizes cycle, with the last block cut to what remains, so chunk edges fall just below, on
    // and above 64 and at many other phases.
    const int blocks[] = {1, 63, 64, 65, 300, 7, 512, 129};

    knock::test::DrumSignal drums (11, rate);
    // Four seconds is 192000 samples.
    std::vector<float> signal (4 * static_cast<size_t> (rate));
    drums.fill (signal.data(), static_cast<int> (signal.size()));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        PunchDetector single, blockwise;
        for (auto* d : {&single, &blockwise})
        {
            d->prepare (rate);
            d->setSource (c.source, 40.0f);
        }

        const auto length = static_cast<int> (signal.size());
        std::vector<float> punch (signal.size()), sustain (signal.size());
        for (int i = 0; i < length; ++i)
        {
            // Zero for the first second, then a ramp to the amounts.
            const auto share = std::clamp ((i / rate - 1.0) / 2.0, 0.0, 1.0);
            punch[static_cast<size_t> (i)] = static_cast<float> (c.punch * share);
            sustain[static_cast<size_t> (i)] = static_cast<float> (c.sustain * share);
        }

        std::vector<float> gains (signal.size()), triggers (signal.size());
        int hits = 0;
        for (int start = 0, b = 0; start < length; ++b)
        {
            const auto n = std::min (blocks[b % std::size (blocks)], length - start);
            const auto at = static_cast<size_t> (start);
            // The block call reads one signal array and per-sample punch and sustain arrays, and
            // writes n gains and n trigger values at the same offset.
            blockwise.process (signal.data() + at,
                               punch.data() + at,
                               sustain.data() + at,
                               gains.data() + at,
                               triggers.data() + at,
                               n);
            start += n;
        }

        for (size_t i = 0; i < signal.size(); ++i)
        {
            float trigger = 0.0f;
            const auto gain = single.process (signal[i], signal[i], punch[i], sustain[i], trigger);
            // Exact equality with no tolerance: both paths must do the same arithmetic on every
            // sample.
            ASSERT_EQ (gain, gains[i]) << "sample " << i;
            ASSERT_EQ (trigger, triggers[i]) << "sample " << i;
            hits += trigger > 0.0f ? 1 : 0;
        }

        // Requiring more than five hits makes sure the comparison covered triggering and not just
        // quiet gain.
        EXPECT_GT (hits, 5);
    }
}
