/*
 * Checks the scope frames the engine publishes for display, one ScopeFrame per interval of about 4
 * ms (192 samples at 48 kHz). A frame holds the min and max of the mono input and output, the
 * glue, smash and clip reductions, and the largest punch trigger. Expected values are rebuilt
 * outside the engine: a separate PunchDetector fed the same gained input, and the engine's own
 * atomic meters. The tests then check frame counts across rates and block sizes, that a full ring
 * drops new frames, and that empty reads write nothing.
 */
#include "EngineRig.h"

#include "dsp/PunchDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using knock::ScopeFrame;
using knock::test::constant;
using knock::test::Rig;
using knock::test::Signal;

namespace
{
// The frame interval below and the hit timing in hits assume this rate, which matches Rig's
// default.
constexpr double rate = 48000.0;
constexpr int interval = 192; // 4 ms at 48 kHz

/** Drum-like hits: a 150 Hz sine decaying with 15 ms, every 120 ms, the first at 30 ms. */
Signal hits (int length, float amplitude)
{
    // Hits start at 30 ms and repeat every 120 ms (1440 and 5760 samples), so a 0.5 s buffer holds
    // four of them, at 30, 150, 270 and 390 ms.
    Signal s (static_cast<size_t> (length), 0.0f);
    const auto spacing = static_cast<int> (0.12 * rate);
    const auto first = static_cast<int> (0.03 * rate);
    for (int i = first; i < length; ++i)
    {
        // t restarts at zero at each hit because of the modulo, so every hit has the same 15 ms
        // decay envelope.
        const auto t = static_cast<double> ((i - first) % spacing) / rate;
        s[static_cast<size_t> (i)] = static_cast<float> (
            amplitude * std::sin (2.0 * 3.14159265358979 * 150.0 * t) * std::exp (-t / 0.015));
    }
    return s;
}

// The buffer is sized to the ring's capacity so one call drains everything the ring can hold, then
// it is shrunk to the count readScopeFrames returns.
std::vector<ScopeFrame> readAll (knock::Engine& engine)
{
    std::vector<ScopeFrame> frames (knock::ScopeFifo::capacity);
    frames.resize (static_cast<size_t> (
        engine.readScopeFrames (frames.data(), static_cast<int> (frames.size()))));
    return frames;
}

// The fold is seeded with s[from] so it works for min and max without an identity value; from must
// be a valid index and below to.
template <typename Op> float over (const Signal& s, int from, int to, Op op)
{
    auto value = s[static_cast<size_t> (from)];
    for (int i = from; i < to; ++i)
        value = op (value, s[static_cast<size_t> (i)]);
    return value;
}

// Named wrappers so over gets a plain function instead of an overloaded std::min or std::max.
float lesser (float a, float b) { return std::min (a, b); }
float greater (float a, float b) { return std::max (a, b); }
} // namespace

TEST (EngineScope, FramesHoldTheExtremesAndTheTracesOfTheirSamples)
{
    // The same run is done on two channels, then on one, where only the left buffer reaches the
    // engine.
    for (const auto channels : {2, 1})
    {
        SCOPED_TRACE (channels == 2 ? "stereo" : "mono");
        // Input gain, glue, smash and clip are all set so the hits produce nonzero reductions to
        // compare.
        Rig rig;
        rig.params.inGain = 6.0f;
        rig.params.glueOn = true;
        rig.params.glue = 60.0f;
        rig.params.smashOn = true;
        rig.params.smash = 50.0f;
        rig.params.clipOn = true;
        rig.params.clipPush = 6.0f;
        rig.params.clipCeiling = -6.0f;

        // 0.5 s is 24000 samples, exactly 125 frames of 192. The right channel is the hits plus
        // low-level noise, so the two stereo channels differ.
        const auto n = rig.samples (0.5);
        const auto left = hits (n, 0.5f);
        auto right = knock::test::noise (n, 121, 0.05f);
        for (size_t i = 0; i < right.size(); ++i)
            right[i] += left[i];

        // The hits as the engine's own detector hears them: after the input gain of 6 dB.
        const auto gain = std::pow (10.0f, 6.0f / 20.0f);
        // An independent detector gives the trigger each input sample should produce, to check the
        // frame's trigger field.
        knock::PunchDetector detector;
        detector.prepare (rate);
        detector.setSource (0, 50.0f);
        Signal triggers (static_cast<size_t> (n));
        for (size_t i = 0; i < triggers.size(); ++i)
        {
            const auto l = gain * left[i];
            // With one channel the detector hears the left signal on both sides, as the test
            // expects of the engine.
            const auto r = gain * (channels == 2 ? right[i] : left[i]);
            // Only the trigger output is kept; the gain the call returns is not needed here.
            detector.process (l, r, 0.0f, 0.0f, triggers[i]);
        }

        int framesWithHits = 0;
        bool firstBlock = true;

        // One block per frame, so each frame lines up with one call and its meters.
        for (int offset = 0; offset + interval <= n; offset += interval)
        {
            // process is called with exactly one interval per block, so every call must produce
            // exactly one frame.
            Signal l (left.begin() + offset, left.begin() + offset + interval);
            Signal r (right.begin() + offset, right.begin() + offset + interval);
            const auto in = l;
            const auto inRight = channels == 2 ? r : l;
            float* io[2] = {l.data(), r.data()};
            rig.engine->process (rig.params, io, channels, nullptr, 0, interval);

            const auto frames = readAll (*rig.engine);
            ASSERT_EQ (frames.size(), 1u) << offset;
            const auto& f = frames[0];

            // Reference traces: the input is measured after the input gain, and the output after
            // the chain.
            Signal inMono (interval), outMono (interval);
            for (size_t i = 0; i < inMono.size(); ++i)
            {
                // Input mono is the mean of the two gained channels; with one channel inRight is
                // the left block, so it reduces to the gained left.
                inMono[i] = (gain * in[i] + gain * inRight[i]) * 0.5f;
                // Output mono is the channel mean in stereo but the left channel alone in mono.
                outMono[i] = channels == 2 ? (l[i] + r[i]) * 0.5f : l[i];
            }

            // The input extremes allow 1e-6, since the gain product may round differently inside
            // the engine. The output extremes and meters below must match exactly.
            EXPECT_NEAR (f.inMin, over (inMono, 0, interval, lesser), 1.0e-6f);
            EXPECT_NEAR (f.inMax, over (inMono, 0, interval, greater), 1.0e-6f);
            // Exact equality: the frame must carry the very output samples written back into l and
            // r.
            EXPECT_EQ (f.outMin, over (outMono, 0, interval, lesser));
            EXPECT_EQ (f.outMax, over (outMono, 0, interval, greater));
            EXPECT_EQ (f.glueReduction, rig.engine->glueReduction.load());
            EXPECT_EQ (f.smashReduction, rig.engine->smashReduction.load());
            // The frame's trigger is the largest trigger among this block's samples, from offset
            // to offset + interval.
            EXPECT_FLOAT_EQ (f.trigger, over (triggers, offset, offset + interval, greater));
            // The frame's clip value may not exceed the published clip meter, and on the first
            // block the two must be equal.
            EXPECT_LE (f.clipReduction, rig.engine->clipReduction.load());

            if (firstBlock)
            {
                EXPECT_EQ (f.clipReduction, rig.engine->clipReduction.load());
            }
            firstBlock = false;

            if (f.trigger > 0.0f)
                ++framesWithHits;
        }

        // Four hits in half a second: a few frames carry a trigger, most carry none. The hits
        // drive glue, smash and clip.
        EXPECT_GE (framesWithHits, 4);
        // n / interval / 4 is 125 / 4 = 31, so fewer than 31 of the 125 frames may carry a
        // trigger.
        EXPECT_LT (framesWithHits, n / interval / 4);
        // Together with the clip check, this confirms the settings actually produced the
        // reductions compared above.
        EXPECT_GT (rig.engine->glueReduction.load() + rig.engine->smashReduction.load(), 0.0f);
        EXPECT_GT (rig.engine->clipReduction.load(), 0.0f);
    }
}

// The frame count must equal total samples divided by the interval, whatever the host block size,
// so leftover samples carry over between calls.
TEST (EngineScope, OneFramePerIntervalAcrossBlockBoundaries)
{
    struct Case
    {
        const char* name;
        double rate;
        int prepareBlock, hostBlock, interval;
    };
    // Each interval is 4 ms rounded down: 48000 → 192, 44100 → 176 (176.4), 192000 → 768. The
    // third case sends 1000-sample blocks to an engine prepared for 512, so Rig::run must split
    // them.
    const Case cases[] = {
        {"48 kHz, blocks of 64", 48000.0, 64, 64, 192},
        {"44.1 kHz, blocks of 100", 44100.0, 128, 100, 176},
        {"48 kHz, host blocks of 1000 in pieces of 512", 48000.0, 512, 1000, 192},
        {"192 kHz, blocks of 333", 192000.0, 512, 333, 768},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The engine is prepared with prepareBlock while hostBlock is what each run passes; they
        // differ in three of the four cases.
        Rig rig (c.rate, c.prepareBlock);
        int total = 0, seen = 0;

        // 60 blocks are enough to cross many frame boundaries with each block size.
        for (int b = 0; b < 60; ++b)
        {
            rig.run ({knock::test::noise (c.hostBlock, 131 + static_cast<uint32_t> (b), 0.3f),
                      constant (c.hostBlock, 0.1f)});
            total += c.hostBlock;
            seen += static_cast<int> (readAll (*rig.engine).size());
            // Uses the floor of total / interval: with 100-sample blocks at 44.1 kHz, the first
            // frame appears after block 1 (200 ≥ 176) and the second after block 3 (400 ≥ 352).
            ASSERT_EQ (seen, total / c.interval) << "after block " << b;
        }

        if (c.hostBlock == 64)
        {
            // At 48 kHz and 64-sample blocks the frames come with every third block.
            rig.engine->reset();
            // 3 × 64 = 192, so from the reset a frame must appear after blocks 3, 6 and 9 and none
            // after the others.
            for (int b = 1; b <= 9; ++b)
            {
                rig.run ({constant (64, 0.1f), constant (64, 0.1f)});
                // Reading after every block makes each count cover only the frames that block
                // produced.
                EXPECT_EQ (readAll (*rig.engine).size(), b % 3 == 0 ? 1u : 0u) << b;
            }
        }
    }
}

// One run pushes capacity + 5 frames with no reader in between, so the ring overflows during the
// run.
TEST (EngineScope, FramesAreDroppedWhileTheRingIsFull)
{
    Rig rig;
    // Each frame's input is a constant that names it.
    const auto level = [] (int frame) { return static_cast<float> (frame % 5000 + 1) * 1.0e-4f; };
    // level gives each frame a distinct constant, (frame % 5000 + 1) × 1e-4, so a frame read back
    // shows which one was kept.
    const auto produced = knock::ScopeFifo::capacity + 5; // five more than the ring can hold
    Signal in (static_cast<size_t> (produced * interval));
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = level (static_cast<int> (i) / interval);
    // Rig::run splits the long input into engine-sized chunks, and frames keep accumulating across
    // those chunks.
    rig.run ({in, in});

    const auto frames = readAll (*rig.engine);
    // The ring yields one fewer frame than its capacity, and they are the earliest ones; frames
    // pushed while it is full are discarded, not written over older ones.
    ASSERT_EQ (static_cast<int> (frames.size()), knock::ScopeFifo::capacity - 1);
    for (size_t j = 0; j < frames.size(); ++j)
    {
        // Frame j must carry level(j) exactly, which holds only if no earlier frame was replaced.
        ASSERT_EQ (frames[j].inMin, level (static_cast<int> (j))) << j;
        ASSERT_EQ (frames[j].inMax, level (static_cast<int> (j))) << j;
    }

    // Once there is room again, the next frame goes in; the six that came while it was full are
    // gone.
    rig.run ({constant (interval, level (produced)), constant (interval, level (produced))});
    // After draining, frame number produced is accepted, while the six from capacity − 1 up to
    // produced − 1 were lost.
    const auto next = readAll (*rig.engine);
    ASSERT_EQ (next.size(), 1u);
    EXPECT_EQ (next[0].inMax, level (produced));
}

// An empty read returns zero and writes nothing into the destination.
TEST (EngineScope, ReadingAnEmptyRingLeavesTheDestinationAlone)
{
    Rig rig;
    // Eight distinct values fill a frame in field order, so a write to the first or last field can
    // be detected.
    const ScopeFrame marker {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};
    std::vector<ScopeFrame> destination (4, marker);
    // Only the first and last of the eight marker values are checked in each destination frame.
    const auto untouched = [&]
    {
        for (const auto& f : destination)
            if (f.inMin != 1.0f || f.clipReduction != 8.0f)
                return false;
        return true;
    };

    // Nothing has been processed yet, so the ring is empty.
    EXPECT_EQ (rig.engine->readScopeFrames (destination.data(), 4), 0);
    EXPECT_TRUE (untouched());

    // Less than a frame's worth of samples pushes nothing either.
    rig.run ({constant (interval - 1, 0.5f), constant (interval - 1, 0.5f)});
    // interval − 1 samples is one short of a full frame, so the ring stays empty.
    EXPECT_EQ (rig.engine->readScopeFrames (destination.data(), 4), 0);
    EXPECT_TRUE (untouched());
}
