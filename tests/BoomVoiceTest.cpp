/*
 * Tests BoomVoice in its two modes: resonate, where input rings a pair of tuned band-pass sections
 * followed by a low-pass, and sub, where a detector hit starts a sine note that glides down onto
 * the set frequency and decays. Helpers synthesize sine bursts, gliding kicks and impulses; run
 * feeds a signal one sample at a time and records the output, amplitude, phase and the samples
 * where sinceTrigger reads 0. Each test builds its voice through preparedVoice, which calls
 * prepare before update, and then measures decay time, Q, filter corners, hold spacing, phase
 * continuity, pitch, reset and block processing.
 */
#include "dsp/BoomVoice.h"

#include "tests/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
// The mode values update takes, and the six source indices in the order of burstHzFor's table.
constexpr int resonate = 0, sub = 1;
constexpr int kit = 0, kick = 1, snare = 2, hats = 3, toms = 4, room = 5;

// A tone inside each source's detector band.
double burstHzFor (int source)
{
    // KIT, KICK and ROOM share 120 Hz, the tone the same-band test feeds to both KIT and ROOM.
    constexpr double hz[] = {120.0, 120.0, 1000.0, 8000.0, 200.0, 120.0};
    return hz[static_cast<size_t> (source)];
}

// Short decaying sine bursts (6 ms), one every spacingMs from 0: dense, clicky hits.
std::vector<float> burstTrain (double rate, double lengthSeconds, double spacingMs, double toneHz)
{
    const auto length = static_cast<int> (lengthSeconds * rate);
    // The spacing stays fractional in samples and each start is rounded on its own, so the train
    // does not drift when a spacing is not a whole number of samples.
    const auto spacing = spacingMs * 0.001 * rate;
    const auto burstLength = static_cast<int> (0.006 * rate);
    std::vector<float> x (static_cast<size_t> (length), 0.0f);
    for (double start = 0.0; start < length; start += spacing)
    {
        const auto s = static_cast<int> (std::lround (start));
        for (int i = 0; i < burstLength && s + i < length; ++i)
        {
            const auto t = i / rate;
            x[static_cast<size_t> (s + i)] =
                0.8f *
                static_cast<float> (std::sin (2.0 * pi * toneHz * t) * std::exp (-t / 0.003));
        }
    }
    return x;
}

// Synthetic kicks, one every spacingMs from 0: a sine gliding from 175 Hz down to 55 Hz and
// dying away with an 80 ms time constant. Each gives one hit.
std::vector<float> kicks (double rate, double lengthSeconds, double spacingMs)
{
    const auto length = static_cast<int> (lengthSeconds * rate);
    // Unlike burstTrain, the spacing is rounded to whole samples, and time and phase restart at
    // each multiple of it: 157 ms at 48 kHz is 7536 samples.
    const auto spacing = static_cast<int> (std::lround (spacingMs * 0.001 * rate));
    std::vector<float> x (static_cast<size_t> (length), 0.0f);
    double phase = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const auto t = (i % spacing) / rate;
        if (i % spacing == 0)
            phase = 0.0;
        // Phase is kept in cycles, advanced by the instantaneous frequency over the rate, so sin
        // takes 2π times it; the 120 Hz term fades with a 20 ms time constant.
        phase += (55.0 + 120.0 * std::exp (-t / 0.02)) / rate;
        x[static_cast<size_t> (i)] =
            0.8f * static_cast<float> (std::sin (2.0 * pi * phase) * std::exp (-t / 0.08));
    }
    return x;
}

// Per-sample records of one run, each vector holding one entry per input sample except hits.
struct Run
{
    std::vector<float> out;
    std::vector<float> amplitude;
    std::vector<double> phase;
    std::vector<int> hits; // sample indices at which a note started
};

Run run (knock::BoomVoice& voice, const std::vector<float>& in)
{
    Run r;
    for (size_t i = 0; i < in.size(); ++i)
    {
        // The voice's fields are read after each process call, so amplitude and phase belong to
        // the sample just produced.
        r.out.push_back (voice.process (in[i]));
        r.amplitude.push_back (voice.amplitude);
        r.phase.push_back (voice.phase);
        // A sample counts as a hit when sinceTrigger reads 0 right after it is processed.
        if (voice.sinceTrigger == 0)
            r.hits.push_back (static_cast<int> (i));
    }
    return r;
}

// Frequency of a ringing signal from its interpolated upward zero crossings in [from, to).
double crossingFrequency (const std::vector<float>& y, double rate, int from, int to)
{
    double first = -1.0, last = -1.0;
    int count = 0;
    for (int i = from + 1; i < to; ++i)
    {
        const auto a = y[static_cast<size_t> (i - 1)], b = y[static_cast<size_t> (i)];
        if (a < 0.0f && b >= 0.0f)
        {
            // Linear interpolation between the two samples: a = -0.2 and b = 0.2 put the crossing
            // at i - 0.5.
            const auto t = (i - 1) + a / (a - b);
            if (first < 0.0)
                first = t;
            last = t;
            ++count;
        }
    }
    // count - 1 whole cycles span last - first samples; fewer than two crossings give 0.
    return count > 1 ? (count - 1) * rate / (last - first) : 0.0;
}

// Frequency between lo and hi at which a response that falls away from lo reaches a magnitude.
template <typename Magnitude>
double frequencyAtMagnitude (Magnitude&& magnitude, double lo, double hi, double target)
{
    for (int i = 0; i < 200; ++i)
    {
        // The geometric midpoint bisects in log frequency, and lo may lie above hi, as when
        // searching downward from f0.
        const auto mid = std::sqrt (lo * hi);
        // Keeps whichever end lies on the same side of the target as lo, so the interval keeps
        // straddling the crossing; 200 halvings shrink it far below double precision.
        if ((magnitude (mid) > target) == (magnitude (lo) > target))
            lo = mid;
        else
            hi = mid;
    }
    return std::sqrt (lo * hi);
}

// prepare comes before update, the same order the rate-change test uses to redesign the voice.
knock::BoomVoice
preparedVoice (double rate, int mode, float frequency, float decayPercent, int source)
{
    knock::BoomVoice voice;
    voice.prepare (rate);
    voice.update (mode, frequency, decayPercent, source);
    return voice;
}
} // namespace

TEST (BoomVoice, SubNoteFallsSixtyDecibelsInTheDecayTime)
{
    struct Case
    {
        float decayPercent;
        double seconds; // 0.05 x 40^(d / 100), worked by hand
    };
    // -10 is expected to give the same 0.05 s as 0, so the decay percent is limited below at 0; 40
    // gives 0.05 × 40^0.4 ≈ 0.05 × 4.374 = 0.2187 s.
    for (const auto c :
         {Case {-10.0f, 0.05}, Case {0.0f, 0.05}, Case {40.0f, 0.2187}, Case {100.0f, 2.0}})
    {
        SCOPED_TRACE ("decay " + std::to_string (c.decayPercent));
        constexpr double rate = 48000.0;
        auto voice = preparedVoice (rate, sub, 55.0f, c.decayPercent, kick);
        // Kicks 5000 ms apart over 3 s give exactly one hit.
        const auto r = run (voice, kicks (rate, 3.0, 5000.0));
        ASSERT_EQ (r.hits.size(), 1u);

        // The ramp lands on the note's level; from there it falls by 60 dB in the decay time.
        const auto top = std::max_element (r.amplitude.begin(), r.amplitude.end());
        // The note ends at the first sample below 0.001 of the peak amplitude, 60 dB down.
        const auto end = std::find_if (
            top, r.amplitude.end(), [level = *top] (float a) { return a < level * 0.001f; });
        ASSERT_NE (end, r.amplitude.end());
        // 0.0005 s is 24 samples at 48 kHz.
        EXPECT_NEAR (static_cast<double> (end - top) / rate, c.seconds, 0.0005);
        // The ramp's 1.5 ms count the hit's own sample.
        EXPECT_NEAR (static_cast<double> (top - r.amplitude.begin() - r.hits[0] + 1) / rate,
                     0.0015,
                     0.5 / rate);
    }
}

TEST (BoomVoice, ResonatorQFollowsFrequencyAndDecay)
{
    struct Case
    {
        float frequency, decayPercent;
        double q; // f x pi x T x 0.7 / ln 1000, limited to 0.7..80, worked by hand
    };
    // 55 Hz at decay 40 (0.2187 s) gives 55 × π × 0.2187 × 0.7 / 6.908 ≈ 3.83; 250 Hz at 2 s gives
    // about 159, cut to 80; 30 Hz at 0.05 s gives about 0.48, raised to 0.7.
    for (const auto c : {Case {55.0f, 40.0f, 3.83},
                         Case {100.0f, 60.0f, 14.56},
                         Case {250.0f, 100.0f, 80.0},
                         Case {30.0f, 0.0f, 0.7}})
    {
        SCOPED_TRACE ("frequency " + std::to_string (c.frequency));
        constexpr double rate = 48000.0;
        const auto voice = preparedVoice (rate, resonate, c.frequency, c.decayPercent, kit);
        const auto magnitude = [&] (double f) { return voice.band1.magnitudeAt (rate, f); };
        const double f0 = c.frequency, edge = 1.0 / std::sqrt (2.0);
        // band1 has unity gain at its centre, so its -3 dB points sit at 1/√2 and Q is the centre
        // over the bandwidth between them.
        EXPECT_NEAR (magnitude (f0), 1.0, 1.0e-6);

        // Each edge is searched on its own side of f0, down to 0.01 times and up to 20 times it.
        const auto lower = frequencyAtMagnitude (magnitude, f0, 0.01 * f0, edge);
        const auto upper = frequencyAtMagnitude (magnitude, f0, 20.0 * f0, edge);
        EXPECT_NEAR (f0 / (upper - lower), c.q, c.q * 0.005);
        // band2 is expected to match band1 exactly at the lower edge.
        EXPECT_EQ (voice.band2.magnitudeAt (rate, lower), voice.band1.magnitudeAt (rate, lower));
    }
}

TEST (BoomVoice, LowPassCornerIsTwicePlusAndCappedAt400Hz)
{
    struct Case
    {
        float frequency;
        double cornerHz;
    };
    // The corner is 2.2 times the frequency, capped: 55 gives 121, 30 gives 66, and 182 would give
    // 400.4, capped to 400.
    for (const auto c : {Case {55.0f, 121.0},
                         Case {100.0f, 220.0},
                         Case {182.0f, 400.0},
                         Case {250.0f, 400.0},
                         Case {30.0f, 66.0}})
    {
        SCOPED_TRACE ("frequency " + std::to_string (c.frequency));
        constexpr double rate = 48000.0;
        const auto voice = preparedVoice (rate, resonate, c.frequency, 40.0f, kit);
        const auto magnitude = [&] (double f) { return voice.lowPass.magnitudeAt (rate, f); };
        // A Q of 0.707 puts the corner where the magnitude is 0.707.
        EXPECT_NEAR (
            frequencyAtMagnitude (magnitude, 1.0, 10000.0, 0.707), c.cornerHz, c.cornerHz * 0.002);
    }
}

TEST (BoomVoice, SubHitsAreSpacedByTheSourceHold)
{
    // A hit every 20 ms: the voice restarts no sooner than the hold allows, and at the latest on
    // the next hit after it.
    constexpr double burstSpacingMs = 20.0;
    struct Case
    {
        const char* name;
        int source;
        double holdMs;
    };
    // Three rates show that the hold is kept in milliseconds, whatever the sample rate.
    for (const auto rate : {44100.0, 48000.0, 96000.0})
        for (const auto c : {Case {"KIT", kit, 45.0},
                             Case {"KICK", kick, 80.0},
                             Case {"SNARE", snare, 55.0},
                             Case {"HATS (28 ms raised)", hats, 40.0},
                             Case {"TOMS", toms, 70.0},
                             Case {"ROOM", room, 80.0}})
        {
            SCOPED_TRACE (std::string (c.name) + " at " + std::to_string (rate));
            auto voice = preparedVoice (rate, sub, 55.0f, 0.0f, c.source);
            const auto r =
                run (voice, burstTrain (rate, 1.0, burstSpacingMs, burstHzFor (c.source)));
            // Five hits or more in one second leave at least four spacings to check.
            ASSERT_GE (r.hits.size(), 5u);
            for (size_t i = 1; i < r.hits.size(); ++i)
            {
                const auto spacingMs = (r.hits[i] - r.hits[i - 1]) * 1000.0 / rate;
                EXPECT_GT (spacingMs, c.holdMs);
                // At most one burst spacing past the hold, plus 0.5 ms of slack.
                EXPECT_LE (spacingMs, c.holdMs + burstSpacingMs + 0.5);
            }
        }
}

TEST (BoomVoice, SourceWithTheSameBandStillGetsItsOwnHold)
{
    // KIT and ROOM listen to the same band but hold 45 and 80 ms; the hold must not depend on
    // which of the two was chosen first.
    constexpr double rate = 48000.0, burstSpacingMs = 20.0;
    struct Case
    {
        int before, after;
        double holdMs;
    };
    for (const auto c : {Case {kit, room, 80.0}, Case {room, kit, 45.0}})
    {
        SCOPED_TRACE ("source " + std::to_string (c.before) + " then " + std::to_string (c.after));
        auto voice = preparedVoice (rate, sub, 55.0f, 0.0f, c.before);
        // Only the source changes between the two updates; the expected hold is that of the second
        // source.
        voice.update (sub, 55.0f, 0.0f, c.after);
        const auto r = run (voice, burstTrain (rate, 1.0, burstSpacingMs, 120.0));
        ASSERT_GE (r.hits.size(), 5u);
        for (size_t i = 1; i < r.hits.size(); ++i)
        {
            const auto spacingMs = (r.hits[i] - r.hits[i - 1]) * 1000.0 / rate;
            EXPECT_GT (spacingMs, c.holdMs);
            EXPECT_LE (spacingMs, c.holdMs + burstSpacingMs + 0.5);
        }
    }
}

TEST (BoomVoice, HitOnASoundingNoteKeepsItsPhase)
{
    constexpr double rate = 48000.0;
    constexpr float frequency = 55.0f;
    auto voice = preparedVoice (rate, sub, frequency, 100.0f, kick);
    // Kicks every 157 ms over 0.4 s land at 0, 157 and 314 ms, three hits; at decay 100 the note
    // lasts 2 s, so each later hit finds it sounding.
    const auto r = run (voice, kicks (rate, 0.4, 157.0));
    ASSERT_EQ (r.hits.size(), 3u);

    // One step of the set pitch in cycles per sample; a hit raises the pitch by up to 55 %, hence
    // the 1.55 bound below.
    const auto increment = frequency / rate;
    for (size_t h = 1; h < r.hits.size(); ++h)
    {
        const auto i = static_cast<size_t> (r.hits[h]);
        ASSERT_GT (r.amplitude[i - 1], 0.02f);

        // The phase moves on by one step of the (raised) pitch, not back to the start.
        auto step = r.phase[i] - r.phase[i - 1];
        // Phase is in cycles and wraps by one, so a negative step is a wrap and one cycle is added
        // back.
        if (step < 0.0)
            step += 1.0;
        EXPECT_GE (step, increment);
        // For the click check that follows, a full-level sine at 1.55 × 55 Hz changes by up to 2π
        // × 85.25 / 48000 ≈ 0.0112 per sample, well under the 0.03 limit.
        EXPECT_LE (step, 1.55 * increment + 1.0e-12);

        // No click: sample-to-sample change stays within a full-level sine's slope plus the ramp.
        for (auto k = i - 100; k < i + 200; ++k)
            EXPECT_LT (std::abs (r.out[k] - r.out[k - 1]), 0.03f) << "sample " << k;
    }
}

TEST (BoomVoice, HitAfterTheNoteHasDiedRestartsAtPhaseZero)
{
    constexpr double rate = 48000.0;
    constexpr float frequency = 55.0f;
    // Decay 0 gives a 0.05 s note, so it has died long before each 157 ms hit.
    auto voice = preparedVoice (rate, sub, frequency, 0.0f, kick);
    const auto r = run (voice, kicks (rate, 0.4, 157.0));
    ASSERT_EQ (r.hits.size(), 3u);

    for (size_t h = 1; h < r.hits.size(); ++h)
    {
        const auto i = static_cast<size_t> (r.hits[h]);
        ASSERT_LT (r.amplitude[i - 1], 0.02f);
        // A nonzero phase just before the hit makes a restart at zero visible.
        ASSERT_GT (r.phase[i - 1], 0.01);
        // One step of the raised pitch from zero.
        EXPECT_GT (r.phase[i], 1.5 * frequency / rate);
        // Between 1.5 and 1.55 steps of the set pitch: the phase restarted at 0 and advanced once
        // at the raised pitch.
        EXPECT_LE (r.phase[i], 1.55 * frequency / rate + 1.0e-12);
    }
}

TEST (BoomVoice, SubPitchFallsOntoTheSetFrequency)
{
    for (const auto frequency : {40.0f, 55.0f, 110.0f})
    {
        SCOPED_TRACE ("frequency " + std::to_string (frequency));
        constexpr double rate = 48000.0;
        auto voice = preparedVoice (rate, sub, frequency, 100.0f, kick);
        const auto r = run (voice, kicks (rate, 1.0, 5000.0));
        ASSERT_EQ (r.hits.size(), 1u);

        // 12 ms time constant: from 150 ms on the pitch is within 0.01 % of the set frequency.
        const auto start = r.hits[0];
        // Samples 7200 to 24000 are 150 ms to 500 ms after the hit at 48 kHz; 0.2 % is 0.11 Hz at
        // 55 Hz.
        EXPECT_NEAR (crossingFrequency (r.out, rate, start + 7200, start + 24000),
                     frequency,
                     frequency * 0.002);
        // Starting 55 % sharp, the first cycle is at least 15 % shorter than a settled one.
        auto firstCycleEnd = start + 2;
        // Scans forward from the hit for the first upward zero crossing, which ends the first
        // cycle.
        while (!(r.out[static_cast<size_t> (firstCycleEnd - 1)] < 0.0f &&
                 r.out[static_cast<size_t> (firstCycleEnd)] >= 0.0f))
            ++firstCycleEnd;
        // 0.85 / 55 Hz is about 15.5 ms; the first cycle must be shorter.
        EXPECT_LT ((firstCycleEnd - start) / rate, 0.85 / frequency);
    }
}

TEST (BoomVoice, ResonateRingsAtTheSetFrequency)
{
    for (const auto rate : {44100.0, 48000.0, 192000.0})
        for (const auto frequency : {40.0f, 55.0f, 110.0f, 250.0f})
        {
            SCOPED_TRACE ("frequency " + std::to_string (frequency) + " at " +
                          std::to_string (rate));
            auto voice = preparedVoice (rate, resonate, frequency, 100.0f, kick);
            const auto length = static_cast<int> (rate);
            // A one-second impulse response, its frequency measured from 0.1 s to 0.5 s; the
            // ringing check below looks at the 50 ms from 0.25 s against 1 % of the overall peak.
            const auto r = run (voice, knock::test::impulse (length));
            EXPECT_NEAR (crossingFrequency (r.out, rate, length / 10, length / 2),
                         frequency,
                         frequency * 0.002);
            // Still ringing a quarter second later, within 40 dB of its start.
            EXPECT_GT (knock::test::peak (r.out.data() + length / 4, length / 20),
                       0.01f * knock::test::peak (r.out));
        }
}

TEST (BoomVoice, ResonateLeavesTheDetectorIdle)
{
    constexpr double rate = 48000.0;
    auto voice = preparedVoice (rate, resonate, 55.0f, 40.0f, kick);
    const auto r = run (voice, kicks (rate, 0.5, 100.0));
    // In resonate mode there are no hits, the envelope stays 0 and sinceTrigger holds 1 << 20
    // (1048576) through all 24000 samples, while the loud output shows the input did reach the
    // resonator.
    EXPECT_TRUE (r.hits.empty());
    EXPECT_EQ (voice.fastEnv, 0.0f);
    EXPECT_EQ (voice.sinceTrigger, 1 << 20);
    EXPECT_GT (knock::test::peak (r.out), 0.1f);
}

TEST (BoomVoice, SilenceInGivesSilenceOut)
{
    for (const auto mode : {resonate, sub})
        for (int source = 0; source < 6; ++source)
        {
            SCOPED_TRACE ("mode " + std::to_string (mode) + " source " + std::to_string (source));
            auto voice = preparedVoice (48000.0, mode, 55.0f, 40.0f, source);
            const auto r = run (voice, std::vector<float> (48000, 0.0f));
            // Exact zeros, not merely small values, and no false hits, for every mode and source.
            EXPECT_EQ (knock::test::peak (r.out), 0.0f);
            EXPECT_TRUE (r.hits.empty());
        }
}

TEST (BoomVoice, ResetClearsTheTail)
{
    for (const auto mode : {resonate, sub})
    {
        SCOPED_TRACE ("mode " + std::to_string (mode));
        constexpr double rate = 48000.0;
        auto voice = preparedVoice (rate, mode, 55.0f, 100.0f, kick);
        const auto before = run (voice, kicks (rate, 0.05, 5000.0));
        // One kick in 0.05 s; samples 1400 to 2400, about 29 to 50 ms, still above 0.001 prove
        // there is a tail to clear.
        ASSERT_GT (knock::test::peak (before.out.data() + 1400, 1000), 0.001f);

        voice.reset();
        const auto after = run (voice, std::vector<float> (24000, 0.0f));
        // After reset, half a second of silence must give exact zeros.
        EXPECT_EQ (knock::test::peak (after.out), 0.0f);
    }
}

TEST (BoomVoice, ResetLetsTheNextHitThroughAtOnce)
{
    constexpr double rate = 48000.0;
    auto voice = preparedVoice (rate, sub, 55.0f, 40.0f, kick);
    // 0.02 s is 960 samples holding the start of one kick.
    const auto hit = kicks (rate, 0.02, 5000.0);
    ASSERT_EQ (run (voice, hit).hits.size(), 1u);

    // 20 ms later is well inside the 80 ms hold; after a reset the hit counts.
    voice.reset();
    // Without the reset this second kick would fall inside KICK's 80 ms hold.
    EXPECT_EQ (run (voice, hit).hits.size(), 1u);
}

TEST (BoomVoice, KeepsTriggeringAfterHoursWithoutAHit)
{
    // The state reached after about twelve hours of silence at 48 kHz.
    constexpr double rate = 48000.0;
    auto voice = preparedVoice (rate, sub, 55.0f, 40.0f, kick);
    // INT_MAX samples at 48 kHz is about 44739 s; 1000 more silent samples take the counter past
    // INT_MAX if it counts without limit, and the next kick must still trigger.
    voice.sinceTrigger = INT_MAX - 10;
    run (voice, std::vector<float> (1000, 0.0f));
    EXPECT_EQ (run (voice, kicks (rate, 0.05, 5000.0)).hits.size(), 1u);
}

TEST (BoomVoice, PrepareAtANewRateRedesignsForIt)
{
    auto voice = preparedVoice (48000.0, resonate, 55.0f, 100.0f, kick);
    voice.prepare (96000.0);
    voice.update (resonate, 55.0f, 100.0f, kick);
    const auto r = run (voice, knock::test::impulse (96000));
    // 9600 to 48000 are again 0.1 s to 0.5 s, now at 96 kHz; 0.11 Hz is 0.2 % of 55.
    EXPECT_NEAR (crossingFrequency (r.out, 96000.0, 9600, 48000), 55.0, 0.11);

    // The detector hold follows the new rate too.
    voice.update (sub, 55.0f, 100.0f, kick);
    // Clears what the resonate run left before counting hits in sub mode.
    voice.reset();
    const auto hits = run (voice, burstTrain (96000.0, 1.0, 20.0, 120.0)).hits;
    ASSERT_GE (hits.size(), 3u);
    // A sample gap over 96 is milliseconds at 96 kHz; KICK's 80 ms hold plus one 20 ms burst
    // spacing and 0.5 ms gives the 100.5 ceiling.
    EXPECT_GT ((hits[2] - hits[1]) / 96.0, 80.0);
    EXPECT_LE ((hits[2] - hits[1]) / 96.0, 100.5);
}

TEST (BoomVoice, ExtremeSettingsStayFinite)
{
    const auto loud = [] (double rate)
    {
        // Full-scale noise bursts with gaps, and one overdriven stretch.
        const auto length = static_cast<int> (0.3 * rate);
        // Full-scale noise with seed 1234, zeroed in every other 20 ms stretch, with the 10 ms
        // from the middle multiplied by 4.
        auto x = knock::test::noise (length, 1234u, 1.0f);
        for (int i = 0; i < length; ++i)
            if ((i / static_cast<int> (0.02 * rate)) % 2 == 1)
                x[static_cast<size_t> (i)] = 0.0f;
        for (int i = length / 2; i < length / 2 + static_cast<int> (0.01 * rate); ++i)
            x[static_cast<size_t> (i)] *= 4.0f;
        return x;
    };

    // Two modes, two frequencies, two decays and six sources give 48 runs of the same input per
    // rate, 240 in all.
    for (const auto rate : {44100.0, 48000.0, 88200.0, 96000.0, 192000.0})
    {
        const auto in = loud (rate);
        for (const auto mode : {resonate, sub})
            for (const auto frequency : {30.0f, 250.0f})
                for (const auto decay : {0.0f, 100.0f})
                    for (int source = 0; source < 6; ++source)
                    {
                        SCOPED_TRACE ("rate " + std::to_string (rate) + " mode " +
                                      std::to_string (mode) + " f " + std::to_string (frequency) +
                                      " decay " + std::to_string (decay) + " source " +
                                      std::to_string (source));
                        auto voice = preparedVoice (rate, mode, frequency, decay, source);
                        const auto r = run (voice, in);
                        bool finite = true;
                        for (const auto y : r.out)
                            finite = finite && std::isfinite (y);
                        EXPECT_TRUE (finite);
                        // Only sub output is held to full scale; resonate output is checked for
                        // finiteness alone.
                        if (mode == sub)
                        {
                            EXPECT_LE (knock::test::peak (r.out), 1.0f);
                        }
                    }
    }
}

// The engine runs the voice a block at a time, the sine of a sounding note over the whole block:
// the same notes as sample by sample, the resonator to the bit, the sine within float precision
// of the angle (1.2e-7) plus the vector sine's 1e-6.
TEST (BoomVoice, BlocksMatchSingleSamples)
{
    struct Case
    {
        int mode;
        float frequency, decay;
        int source;
        float tolerance;
    };
    const Case cases[] = {
        {resonate, 55.0f, 40.0f, kit, 0.0f},
        {sub, 55.0f, 40.0f, kick, 2.0e-6f},
        {sub, 31.0f, 100.0f, kit, 2.0e-6f},
        {sub, 180.0f, 0.0f, toms, 2.0e-6f},
    };
    // Block lengths below, at and above 64, cycled in an uneven order so block edges fall at many
    // offsets.
    const int blocks[] = {1, 63, 64, 65, 300, 7, 512, 129};
    constexpr double rate = 48000.0;
    // Kicks every 370 ms over 3 s give nine hits, at 0 to 2960 ms.
    const auto in = kicks (rate, 3.0, 370.0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frequency);
        auto single = preparedVoice (rate, c.mode, c.frequency, c.decay, c.source);
        auto blockwise = preparedVoice (rate, c.mode, c.frequency, c.decay, c.source);
        const auto expected = run (single, in);

        std::vector<float> out (in.size());
        const auto length = static_cast<int> (in.size());
        for (int start = 0, b = 0; start < length; ++b)
        {
            // The last block is cut to what remains of the 144000 samples.
            const auto n = std::min (blocks[b % std::size (blocks)], length - start);
            blockwise.process (in.data() + start, out.data() + start, n);
            start += n;
        }

        auto loudest = 0.0f;
        for (size_t i = 0; i < in.size(); ++i)
        {
            ASSERT_NEAR (out[i], expected.out[i], c.tolerance) << "sample " << i;
            loudest = std::max (loudest, std::abs (out[i]));
        }
        // A loud enough output keeps the comparison from passing on silence.
        EXPECT_GT (loudest, 0.1f);
        // Equal phase and sinceTrigger after the last sample show block processing ends in the
        // same state.
        EXPECT_EQ (blockwise.phase, single.phase);
        EXPECT_EQ (blockwise.sinceTrigger, single.sinceTrigger);
    }
}
