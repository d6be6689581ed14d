/*
 * Checks the room section, which turns a stereo send plus a per-sample trigger strength into a
 * stereo return in four modes chosen by index, set through configure with the values in Settings.
 * Helpers run it one sample at a time, place single triggers at given times and measure mean power
 * over both sides in dB. The tests cover silence, pre-delay timing, the gate opening only on
 * positive triggers, triggers having no effect outside GATED, and which setting changes cut the
 * tail. They also cover width as side scaling, REVERSE matching TapReverb exactly, decay per mode,
 * what reset keeps, and stability across rates.
 */
#include "dsp/RoomSection.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

struct Stereo
{
    std::vector<float> left, right;
};

// The room settings in parameter units, at their defaults.
struct Settings
{
    int mode = 0;
    float size = 40.0f, decay = 0.6f, gate = 260.0f, preDelay = 4.0f, tone = 8000.0f,
          lowCut = 150.0f, width = 100.0f;
};

void apply (knock::RoomSection& room, const Settings& s)
{
    // Width is in percent, since the width test scales the side by width × 0.01; decay is in
    // seconds, and gate and pre-delay times are in ms.
    room.configure (s.mode, s.size, s.decay, s.gate, s.preDelay, s.tone, s.lowCut, s.width);
}

// Runs a stereo send with a trigger per sample (none when the list is empty).
Stereo runStereo (knock::RoomSection& room,
                  const std::vector<float>& left,
                  const std::vector<float>& right,
                  const std::vector<float>& triggers)
{
    Stereo out {std::vector<float> (left.size()), std::vector<float> (left.size())};
    for (size_t i = 0; i < left.size(); ++i)
        room.process (
            left[i], right[i], triggers.empty() ? 0.0f : triggers[i], out.left[i], out.right[i]);
    return out;
}

Stereo run (knock::RoomSection& room,
            const std::vector<float>& mono,
            const std::vector<float>& triggers = {})
{
    // Feeds the same mono signal to both sides of the send.
    return runStereo (room, mono, mono, triggers);
}

int samples (double ms) { return static_cast<int> (ms * 0.001 * rate); }

// Each time becomes a single 1.0 at its sample, for example 100 ms at sample 4800. Every time must
// fall before the given length.
std::vector<float> triggersAt (int length, std::initializer_list<double> timesMs)
{
    std::vector<float> t (static_cast<size_t> (length), 0.0f);
    for (const auto ms : timesMs)
        t[static_cast<size_t> (samples (ms))] = 1.0f;
    return t;
}

// Level of both sides between two times, in dB.
double levelDb (const Stereo& s, double fromMs, double toMs)
{
    double sum = 0.0;
    for (int i = samples (fromMs); i < samples (toMs); ++i)
        sum += static_cast<double> (s.left[static_cast<size_t> (i)]) *
                   s.left[static_cast<size_t> (i)] +
               static_cast<double> (s.right[static_cast<size_t> (i)]) *
                   s.right[static_cast<size_t> (i)];
    // Mean power over both sides and all samples in the window. The 1e-30 floor gives -300 dB for
    // silence, so differences stay finite.
    return 10.0 *
           std::log10 (std::max (sum / (2.0 * (samples (toMs) - samples (fromMs))), 1.0e-30));
}

int firstNonZero (const Stereo& s)
{
    for (size_t i = 0; i < s.left.size(); ++i)
        if (s.left[i] != 0.0f || s.right[i] != 0.0f)
            return static_cast<int> (i);
    // Returns -1 when both sides are silent throughout.
    return -1;
}

const char* modeName (int mode)
{
    static const char* names[] = {"ROOM", "STUDIO", "GATED", "REVERSE"};
    // Covers indices 0 to 3 only.
    return names[mode];
}

class RoomSectionTest : public ::testing::Test
{
protected:
    // The shared section is prepared once. Tests reconfigure it and call reset where they need a
    // clean start; tests that need an untouched section build their own.
    void SetUp() override { room.prepare (rate); }

    knock::RoomSection room;
};
} // namespace

TEST_F (RoomSectionTest, SilenceGivesSilenceInEveryMode)
{
    const std::vector<float> silence (static_cast<size_t> (samples (300.0)), 0.0f);
    // Triggers on a silent send must still give exact silence, including in GATED.
    const auto triggers = triggersAt (samples (300.0), {0.0, 100.0, 200.0});

    for (int mode = 0; mode < 4; ++mode)
    {
        SCOPED_TRACE (modeName (mode));
        Settings s;
        s.mode = mode;
        apply (room, s);
        const auto out = run (room, silence, triggers);
        EXPECT_EQ (knock::test::peak (out.left), 0.0f);
        EXPECT_EQ (knock::test::peak (out.right), 0.0f);
    }
}

TEST_F (RoomSectionTest, FirstReturnArrivesAfterThePreDelay)
{
    struct Case
    {
        int mode;
        float preDelayMs;
    };
    const Case cases[] = {{0, 0.0f}, {0, 80.0f}, {1, 25.0f}, {2, 40.0f}, {3, 0.0f}, {3, 80.0f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (modeName (c.mode)) + ", " + std::to_string (c.preDelayMs) +
                      " ms");
        knock::RoomSection section;
        section.prepare (rate);
        Settings s;
        s.mode = c.mode;
        s.preDelay = c.preDelayMs;
        apply (section, s);

        // 400 ms of impulse with a trigger at 0, so GATED is open for the first return too.
        const auto length = samples (400.0);
        const auto out = run (section, knock::test::impulse (length), triggersAt (length, {0.0}));
        const auto first = firstNonZero (out);
        ASSERT_GE (first, 0);
        // The first return must come strictly after the pre-delay: at 80 ms, later than sample
        // 3840 and earlier than 4800.
        EXPECT_GT (first, samples (c.preDelayMs));
        // The shortest path in any mode is a few milliseconds, far below 20 ms.
        EXPECT_LT (first, samples (c.preDelayMs + 20.0));
    }
}

TEST_F (RoomSectionTest, GatedReturnOpensOnlyOnTriggers)
{
    Settings s;
    s.mode = 2;
    s.gate = 100.0f;
    s.preDelay = 0.0f;
    apply (room, s);

    const auto length = samples (400.0);
    const auto send = knock::test::noise (length, 21, 0.5f);

    std::vector<float> noTriggers (static_cast<size_t> (length), 0.0f);
    // A value is written every 500 samples: multiples of 1000 get 0 and the rest get -1, so there
    // is never a positive trigger.
    for (size_t i = 0; i < noTriggers.size(); i += 500)
        noTriggers[i] = i % 1000 == 0 ? 0.0f : -1.0f; // zero and negative strengths are no triggers
    const auto closed = run (room, send, noTriggers);
    EXPECT_EQ (knock::test::peak (closed.left), 0.0f);
    EXPECT_EQ (knock::test::peak (closed.right), 0.0f);

    // One trigger at 0: open for the 100 ms hold, then released within about 12 ms.
    room.reset();
    const auto once = run (room, send, triggersAt (length, {0.0}));
    const auto openDb = levelDb (once, 30.0, 90.0);
    EXPECT_GT (openDb, -40.0);
    // By 200 to 300 ms the 100 ms hold and the release are over, so the level must be at least 60
    // dB below the open level.
    EXPECT_LT (levelDb (once, 200.0, 300.0), openDb - 60.0);

    // A second trigger at 80 ms restarts the hold, so the gate stays open until 180 ms.
    apply (room, s);
    room.reset();
    const auto twice = run (room, send, triggersAt (length, {0.0, 80.0}));
    EXPECT_NEAR (levelDb (twice, 130.0, 170.0), openDb, 6.0);
    // The single-trigger run has already released by 130 ms and is at least 15 dB lower there.
    // This shows it is the second trigger that keeps the twice-triggered run open.
    EXPECT_LT (levelDb (once, 130.0, 170.0), openDb - 15.0);
    // After the hold ends at 180 ms and the gate releases, the 280 to 400 ms window must be at
    // least 60 dB down.
    EXPECT_LT (levelDb (twice, 280.0, 400.0), openDb - 60.0);
}

TEST_F (RoomSectionTest, TriggersDoNothingOutsideGated)
{
    const auto length = samples (200.0);
    const auto send = knock::test::noise (length, 4, 0.5f);
    const auto triggers = triggersAt (length, {0.0, 50.0, 120.0});

    for (const int mode : {0, 1, 3})
    {
        SCOPED_TRACE (modeName (mode));
        Settings s;
        s.mode = mode;
        apply (room, s);
        // A reset before each run gives both runs the same empty start, so their outputs must be
        // identical sample for sample.
        room.reset();
        const auto plain = run (room, send);
        room.reset();
        const auto triggered = run (room, send, triggers);
        EXPECT_EQ (plain.left, triggered.left);
        EXPECT_EQ (plain.right, triggered.right);
    }
}

TEST_F (RoomSectionTest, ModeChangeCutsTheTailOtherChangesKeepIt)
{
    struct Case
    {
        const char* name;
        Settings before, after;
        bool cut;
    };
    Settings room0, studio, reverse, gated;
    studio.mode = 1;
    gated.mode = 2;
    reverse.mode = 3;

    auto longerDecay = room0;
    longerDecay.decay = 1.2f;
    auto biggerStudio = studio;
    biggerStudio.size = 80.0f;
    biggerStudio.preDelay = 30.0f;
    auto darkerReverse = reverse;
    darkerReverse.tone = 2000.0f;
    darkerReverse.lowCut = 300.0f;
    auto longerGate = gated;
    longerGate.gate = 400.0f;

    const Case cases[] = {
        {"ROOM to STUDIO", room0, studio, true},
        {"STUDIO to REVERSE", studio, reverse, true},
        {"REVERSE to ROOM", reverse, room0, true},
        {"GATED to ROOM", gated, room0, true},
        {"ROOM decay 0.6 to 1.2 s", room0, longerDecay, false},
        {"STUDIO size and pre-delay", studio, biggerStudio, false},
        {"REVERSE tone and low cut", reverse, darkerReverse, false},
        {"GATED gate time", gated, longerGate, false},
    };

    // A 50 ms burst is 2400 samples; 100 ms of silence follows the change.
    const auto burst = knock::test::noise (samples (50.0), 8, 0.5f);
    const std::vector<float> silence (static_cast<size_t> (samples (100.0)), 0.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        knock::RoomSection section;
        section.prepare (rate);
        apply (section, c.before);

        // A burst with one trigger (opens GATED), then 50 ms of tail.
        run (section, burst, triggersAt (samples (50.0), {0.0}));
        const auto tailBefore =
            run (section, std::vector<float> (static_cast<size_t> (samples (50.0)), 0.0f));

        apply (section, c.after);
        const auto tailAfter = run (section, silence);

        if (c.cut)
        {
            // A cut means exact silence from the first sample after the change.
            EXPECT_EQ (knock::test::peak (tailAfter.left), 0.0f);
            EXPECT_EQ (knock::test::peak (tailAfter.right), 0.0f);
        }
        else
        {
            // The tail carries on without a break: the first 10 ms after the change are about
            // as loud as the last 10 ms before it.
            EXPECT_NEAR (levelDb (tailAfter, 0.0, 10.0), levelDb (tailBefore, 40.0, 50.0), 10.0);
        }
    }
}

TEST_F (RoomSectionTest, WidthScalesTheSideOfTheReturn)
{
    const auto length = samples (150.0);
    const auto left = knock::test::noise (length, 31, 0.5f);
    const auto right = knock::test::noise (length, 32, 0.5f);
    const auto triggers = triggersAt (length, {0.0});

    for (int mode = 0; mode < 4; ++mode)
    {
        SCOPED_TRACE (modeName (mode));
        Settings s;
        s.mode = mode;

        apply (room, s);
        room.reset();
        const auto full = runStereo (room, left, right, triggers);

        for (const float width : {0.0f, 50.0f, 150.0f})
        {
            SCOPED_TRACE (width);
            s.width = width;
            apply (room, s);
            room.reset();
            const auto out = runStereo (room, left, right, triggers);

            // Splits both runs into mid and side. The mid must match the full-width run, and the
            // side must equal the full side × width / 100: half at 50, 1.5 times at 150.
            double maxError = 0.0, sideSeen = 0.0;
            for (size_t i = 0; i < out.left.size(); ++i)
            {
                const auto mid = 0.5 * (static_cast<double> (out.left[i]) + out.right[i]);
                const auto side = 0.5 * (static_cast<double> (out.left[i]) - out.right[i]);
                const auto fullMid = 0.5 * (static_cast<double> (full.left[i]) + full.right[i]);
                const auto fullSide = 0.5 * (static_cast<double> (full.left[i]) - full.right[i]);
                maxError = std::max (maxError, std::abs (mid - fullMid));
                maxError = std::max (maxError, std::abs (side - fullSide * width * 0.01));
                // sideSeen makes sure the full-width return has side content; otherwise the side
                // check would pass trivially.
                sideSeen = std::max (sideSeen, std::abs (fullSide));
            }
            EXPECT_LT (maxError, 1.0e-5);
            EXPECT_GT (sideSeen, 0.01);

            if (width == 0.0f)
            {
                // At width 0 the side is removed, so the two outputs must be exactly equal.
                EXPECT_EQ (out.left, out.right); // mono
            }
        }
    }
}

TEST_F (RoomSectionTest, FullWidthReverseReturnIsTheTapReverbUnchanged)
{
    // In REVERSE, Gate Time is the span of the taps and the wet gain is unity.
    Settings s;
    s.mode = 3;
    s.gate = 300.0f;
    s.preDelay = 12.0f;
    s.tone = 5000.0f;
    s.lowCut = 200.0f;
    apply (room, s);

    // A separate TapReverb, given the same gate, pre-delay, tone and low cut, serves as the
    // reference.
    knock::TapReverb taps;
    taps.prepare (rate);
    taps.setTaps (300.0f, 12.0f, 5000.0f, 200.0f);

    const auto length = samples (400.0);
    const auto left = knock::test::noise (length, 41, 0.5f);
    const auto right = knock::test::noise (length, 42, 0.5f);
    // Width stays at its default of 100, so the side is not scaled.
    const auto out = runStereo (room, left, right, {});

    float maxError = 0.0f;
    for (size_t i = 0; i < left.size(); ++i)
    {
        float l = 0.0f, r = 0.0f;
        taps.process (left[i], right[i], l, r);
        maxError = std::max ({maxError, std::abs (out.left[i] - l), std::abs (out.right[i] - r)});
    }
    // Must match the reference to within 1e-6 on each sample; the peak check rules out a match
    // between two silent outputs.
    EXPECT_LT (maxError, 1.0e-6f);
    EXPECT_GT (knock::test::peak (out.left), 0.01f);
}

TEST_F (RoomSectionTest, TailFallsByTheDecayOfEachMode)
{
    // STUDIO rings 1.3 times the decay; GATED at least 1.6 s (its gate held open here).
    struct Case
    {
        int mode;
        float decay;
        double ringSeconds;
    };
    // Worked example: STUDIO at 1 s should ring 1.3 s, a drop of 60 × 0.3 / 1.3 ≈ 13.8 dB between
    // the windows.
    const Case cases[] = {
        {0, 0.5f, 0.5}, {0, 1.5f, 1.5}, {1, 1.0f, 1.3}, {2, 0.4f, 1.6}, {2, 1.0f, 2.5}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (modeName (c.mode)) + ", " + std::to_string (c.decay) + " s");
        knock::RoomSection section;
        section.prepare (rate);
        Settings s;
        s.mode = c.mode;
        s.decay = c.decay;
        // A 800 ms gate outlasts the 600 ms run, so GATED stays open. Tone 18000 Hz and low cut 20
        // Hz leave the measured band nearly untouched.
        s.gate = 800.0f;
        s.tone = 18000.0f;
        s.lowCut = 20.0f;
        s.preDelay = 0.0f;
        apply (section, s);

        const auto length = samples (600.0);
        auto out = run (section, knock::test::impulse (length), triggersAt (length, {0.0}));

        // Measured below 1 kHz, where the damping barely acts.
        for (auto* side : {&out.left, &out.right})
        {
            knock::Biquad lowPass;
            lowPass.setLowPass (rate, 1000.0, 0.707);
            for (auto& x : *side)
                x = static_cast<float> (lowPass.process (x));
        }
        const auto dropDb = levelDb (out, 200.0, 300.0) - levelDb (out, 500.0, 600.0);
        // The windows start 0.3 s apart, hence 60 × 0.3 over the drop.
        const auto measuredSeconds = 60.0 * 0.3 / dropDb;
        EXPECT_NEAR (measuredSeconds, c.ringSeconds, 0.1 * c.ringSeconds);
    }
}

TEST_F (RoomSectionTest, ResetClearsTheTailButKeepsTheGateEnvelope)
{
    Settings s;
    s.mode = 2;
    s.gate = 200.0f;
    s.preDelay = 0.0f;

    const auto length = samples (100.0);
    const auto send = knock::test::noise (length, 13, 0.5f);
    const std::vector<float> silence (static_cast<size_t> (length), 0.0f);

    // Never triggered: shut.
    apply (room, s);
    // The fixture section is freshly prepared and has never seen a trigger, so GATED passes
    // nothing even with noise at the input.
    const auto shut = run (room, send);
    EXPECT_EQ (knock::test::peak (shut.left), 0.0f);

    // Opened by a trigger, then reset: the tail is gone.
    knock::RoomSection cleared;
    cleared.prepare (rate);
    apply (cleared, s);
    run (cleared, send, triggersAt (length, {0.0}));
    cleared.reset();
    const auto afterClear = run (cleared, silence);
    EXPECT_EQ (knock::test::peak (afterClear.left), 0.0f);
    EXPECT_EQ (knock::test::peak (afterClear.right), 0.0f);

    // Opened, then reset: the hold is cleared, but the gate releases from where it was
    // instead of starting shut, so the first echoes after the reset still come through.
    knock::RoomSection open;
    open.prepare (rate);
    apply (open, s);
    run (open, send, triggersAt (length, {0.0}));
    open.reset();
    const auto afterOpen = run (open, send);
    EXPECT_GT (knock::test::peak (afterOpen.left), 0.001f);
    // The 60 to 100 ms window must be at least 20 dB below the 0 to 40 ms window. This shows the
    // gate releasing after the reset rather than staying open.
    EXPECT_LT (levelDb (afterOpen, 60.0, 100.0), levelDb (afterOpen, 0.0, 40.0) - 20.0);
}

TEST_F (RoomSectionTest, ExtremeSettingsStayFiniteAtEveryRate)
{
    Settings smallest, largest;
    smallest.size = 0.0f;
    smallest.decay = 0.1f;
    smallest.gate = 40.0f;
    smallest.preDelay = 0.0f;
    smallest.tone = 1000.0f;
    smallest.lowCut = 800.0f;
    smallest.width = 0.0f;
    largest.size = 100.0f;
    largest.decay = 5.0f;
    largest.gate = 800.0f;
    largest.preDelay = 80.0f;
    largest.tone = 18000.0f;
    largest.lowCut = 20.0f;
    largest.width = 150.0f;

    // Five rates times four modes, each with a new section.
    for (const auto sampleRate : {44100.0, 48000.0, 88200.0, 96000.0, 192000.0})
        for (int mode = 0; mode < 4; ++mode)
        {
            SCOPED_TRACE (std::to_string (sampleRate) + " Hz, " + modeName (mode));
            knock::RoomSection section;
            section.prepare (sampleRate);

            // Loud noise with triggers, the settings jumping between both ends every 10 ms,
            // then a ring-out at the largest settings.
            const auto length = static_cast<int> (sampleRate * 0.6);
            const auto send = knock::test::noise (length, 17, 8.0f);
            // A 10 ms step is 441 samples at 44.1 kHz and 1920 at 192 kHz. Even steps, including
            // the one at sample 0, apply the largest settings; odd steps apply the smallest.
            const auto step = static_cast<int> (sampleRate * 0.01);
            bool finite = true;
            float largestOut = 0.0f;

            for (int i = 0; i < length; ++i)
            {
                if (i % step == 0)
                {
                    auto s = (i / step) % 2 == 0 ? largest : smallest;
                    s.mode = mode;
                    apply (section, s);
                }
                // Noise only in the first half; the second half feeds silence.
                const auto x = i < length / 2 ? send[static_cast<size_t> (i)] : 0.0f;
                float l = 0.0f, r = 0.0f;
                // The right input is half the left, and a trigger of 1.0 comes every 4000 samples,
                // starting at sample 0.
                section.process (x, 0.5f * x, i % 4000 == 0 ? 1.0f : 0.0f, l, r);
                finite = finite && std::isfinite (l) && std::isfinite (r);
                largestOut = std::max ({largestOut, std::abs (l), std::abs (r)});
            }

            EXPECT_TRUE (finite);
            // The output must stay below 1000 and finite for a send with noise at level 8.
            EXPECT_LT (largestOut, 1000.0f);
        }
}
