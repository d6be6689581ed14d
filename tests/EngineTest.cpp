/*
 * Checks the Engine end to end, mostly through Rig, which prepares it at 48 kHz with 512-sample
 * blocks and neutral settings. Covered: block-size limits, reported latency, exact delayed copies
 * along the neutral and dry paths, and punch gain arriving a lookahead early. Also covered:
 * chunking invariance, the sidechain latch and ducking, auto level, glue makeup blending, smash
 * level, and that processing and reset make no heap allocations. Most checks compare the output
 * against the input delayed by getLatencySamples, or compare RMS over the last 4800 samples (100
 * ms at 48 kHz) once the signal has settled.
 */
#include "AllocationCounter.h"
#include "EngineRig.h"
#include "TestSignals.h"

#include "dsp/Engine.h"
#include "dsp/PunchDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using knock::Engine;
using knock::EngineParams;

using knock::test::constant;
using knock::test::expectDelayedCopy;
using knock::test::neutral;
using knock::test::Rig;
using knock::test::rmsDb;
using knock::test::Signal;
using knock::test::Stereo;

// The requested block is clamped to the range 16 to 2048: 8 → 16, 4096 → 2048, and 512 and 16 pass
// unchanged.
TEST (Engine, PrepareLimitsTheBlockTo16Through2048)
{
    struct Case
    {
        int requested, expected;
    };
    for (const auto c : {Case {8, 16}, Case {4096, 2048}, Case {512, 512}, Case {16, 16}})
    {
        SCOPED_TRACE (c.requested);
        Engine engine;
        engine.prepare (48000.0, c.requested);
        EXPECT_EQ (engine.getMaxBlock(), c.expected);
    }
}

// Total latency = lookahead + 2 × the rounded latency of one 4x oversampler; lookahead is 1 ms
// rounded down, so 44.1 kHz gives 44 samples.
TEST (Engine, ReportsTheLookaheadPlusBothOversamplerLatencies)
{
    // The oversamplers are 4x in two half-band equiripple stages with fractional latency allowed.
    juce::dsp::Oversampling<float> reference (
        2, 2, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, false, false);
    // The JUCE Oversampling constructor takes a factor exponent, so 2 means 2² = 4x, matching the
    // comment above.
    reference.initProcessing (512);
    // The rounding is done once and then doubled, so any fractional part is dropped from each
    // oversampler separately.
    const auto oversamplerLatency = juce::roundToInt (reference.getLatencyInSamples());

    struct Case
    {
        double rate;
        int lookahead;
    };
    for (const auto c : {Case {44100.0, 44}, Case {48000.0, 48}, Case {96000.0, 96}})
    {
        SCOPED_TRACE (c.rate);
        Engine engine;
        engine.prepare (c.rate, 512);
        EXPECT_EQ (engine.getLatencySamples(), c.lookahead + 2 * oversamplerLatency);
    }
}

// Mix 0 must pass the input only through the two gains: +6 dB in and −3 dB out, a net 10^(3/20) ≈
// 1.413, delayed by the full latency.
TEST (Engine, MixAtZeroGivesTheGainedInputDelayedByTheLatency)
{
    for (const auto rate : {44100.0, 48000.0, 96000.0})
    {
        SCOPED_TRACE (rate);
        Rig rig (rate);
        // Starts from full defaults rather than neutral(), so glue, smash and auto level keep
        // their defaults and mix 0 must remove them all. The clipper is switched off explicitly.
        rig.params = EngineParams {};
        rig.params.mix = 0.0f;
        rig.params.clipOn = false;
        rig.params.inGain = 6.0f;
        rig.params.outGain = -3.0f;
        const auto in = knock::test::noise (3000, 11, 0.25f);

        const auto out = rig.run ({in, in});
        const auto gain = std::pow (10.0f, 3.0f / 20.0f);
        // Even the dry path is delayed by the full latency, so it lines up with the wet path.
        expectDelayedCopy (out.left, in, rig.engine->getLatencySamples(), gain, 1.0e-5f);
        expectDelayedCopy (out.right, in, rig.engine->getLatencySamples(), gain, 1.0e-5f);
    }
}

// At mix 1 and 0.5, a neutral chain must return the input exactly, which holds only if wet and dry
// are sample-aligned; an offset would show as a mismatch at 0.5.
TEST (Engine, NeutralChainLinesUpWithTheDryAtEveryMix)
{
    for (const auto mix : {1.0f, 0.5f})
    {
        SCOPED_TRACE (mix);
        Rig rig;
        rig.params.mix = mix;
        const auto left = knock::test::noise (2000, 12, 0.25f);
        const auto right = knock::test::noise (2000, 13, 0.25f);

        const auto out = rig.run ({left, right});
        // Separate noise per channel catches swapped or merged channels.
        expectDelayedCopy (out.left, left, rig.engine->getLatencySamples(), 1.0f, 1.0e-6f);
        expectDelayedCopy (out.right, right, rig.engine->getLatencySamples(), 1.0f, 1.0e-6f);
    }
}

// The engine's detector sees the input a lookahead ahead of the audio it gains, so each gain lands
// a lookahead early.
TEST (Engine, PunchGainFromTheCurrentInputIsAppliedOneLookaheadEarlier)
{
    struct Case
    {
        double rate;
        int lookahead;
    };
    for (const auto c : {Case {44100.0, 44}, Case {48000.0, 48}, Case {96000.0, 96}})
    {
        SCOPED_TRACE (c.rate);
        Rig rig (c.rate);
        rig.params.punch = 100.0f;
        rig.params.sustain = 50.0f;

        // Hits every 100 ms: a 200 Hz sine decaying with 10 ms.
        const auto n = rig.samples (0.5);
        Signal in (static_cast<size_t> (n), 0.0f);
        // Hits start at 10 ms and repeat every 100 ms; samples before hitStart stay zero.
        const auto hitStart = rig.samples (0.01);
        for (int i = 0; i < n; ++i)
        {
            // For i < hitStart the modulo is negative, but that t is never used.
            const auto t = static_cast<double> ((i - hitStart) % rig.samples (0.1)) / c.rate;
            if (i >= hitStart)
                in[static_cast<size_t> (i)] = static_cast<float> (
                    0.3 * std::sin (2.0 * 3.14159265358979 * 200.0 * t) * std::exp (-t / 0.01));
        }

        // A detector of its own gives the gain that belongs to each input sample.
        knock::PunchDetector detector;
        // Prepared at the same rate as the engine, so its timing matches.
        detector.prepare (c.rate);
        detector.setSource (0, 50.0f);
        Signal gain (static_cast<size_t> (n));
        for (int i = 0; i < n; ++i)
        {
            float trigger = 0.0f;
            // Fed the ungained input on both sides, with the detector amounts the test expects
            // punch 100 and sustain 50 to map to; gain[i] is the gain for input sample i.
            gain[static_cast<size_t> (i)] = detector.process (
                in[static_cast<size_t> (i)], in[static_cast<size_t> (i)], 1.0f, 0.5f, trigger);
        }

        // Rig::run processes in 512-sample chunks, so the alignment must hold across chunk edges.
        const auto out = rig.run ({in, in});
        const auto latency = rig.engine->getLatencySamples();
        // Sample t leaves the chain at t + latency, carrying the gain found lookahead samples
        // later.
        for (int t = 0; t + latency < n; ++t)
        {
            // out[t + latency] = in[t] × gain[t + lookahead]; since latency ≥ lookahead, the loop
            // bound keeps both indices inside the signal.
            const auto expected =
                in[static_cast<size_t> (t)] * gain[static_cast<size_t> (t + c.lookahead)];
            ASSERT_NEAR (out.left[static_cast<size_t> (t + latency)], expected, 1.0e-5f)
                << "sample " << t;
        }

        // So the very start of a hit is already lifted.
        const auto early = hitStart + 3;
        // Three samples into a hit the output is already more than twice the input, so the boost
        // starts before the detector's own delay would allow.
        EXPECT_GT (out.left[static_cast<size_t> (early + latency)] /
                       in[static_cast<size_t> (early)],
                   2.0f);
    }
}

// Two engines with the same settings: one run through Rig in 512-sample chunks, one given blocks
// of 1, 7, 100, 511, 512, 300, 16 and 1553 samples (3000 in total). Their outputs must agree to
// 1e-6.
TEST (Engine, ChunkingDoesNotChangeTheResult)
{
    const auto configure = [] (EngineParams& p)
    {
        p.autoLevel = true;
        p.punch = 80.0f;
        p.sustain = -40.0f;
        p.lowGain = 4.0f;
        p.midGain = -3.0f;
        p.highGain = 5.0f;
        p.lowCut = 40.0f;
        p.highCut = 15000.0f;
        p.duck = 60.0f;
        p.glueOn = true;
        p.glue = 30.0f;
        p.smashOn = true;
        p.smash = 40.0f;
    };

    const int n = 3000;
    const auto left = knock::test::noise (n, 21, 0.4f);
    const auto right = knock::test::noise (n, 22, 0.4f);
    // The key is a 300 Hz sine on both sidechain channels, so ducking and any key-driven stages
    // depend on chunk boundaries too.
    const auto key = knock::test::sine (n, 300.0, 48000.0, 0.2f);

    Rig whole;
    configure (whole.params);
    Stereo side {key, key};
    // Reference output, from a sidechained run in Rig's standard chunks.
    const auto expected = whole.run ({left, right}, &side);

    Rig pieces;
    configure (pieces.params);
    auto l = left, r = right;
    int offset = 0;
    // The offsets advance through the same buffers, so each call continues exactly where the
    // previous one stopped.
    for (const auto length : {1, 7, 100, 511, 512, 300, 16, 1553})
    {
        float* io[2] = {l.data() + offset, r.data() + offset};
        const float* sc[2] = {key.data() + offset, key.data() + offset};
        pieces.engine->process (pieces.params, io, 2, sc, 2, length);
        offset += length;
    }
    // Confirms the block lengths cover all 3000 samples.
    ASSERT_EQ (offset, n);

    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
    {
        // Tolerance 1e-6 leaves room only for rounding, not for state lost between calls.
        ASSERT_NEAR (l[i], expected.left[i], 1.0e-6f) << i;
        ASSERT_NEAR (r[i], expected.right[i], 1.0e-6f) << i;
    }
}

// reset and prepare clear the audio state but must leave the sidechain latch and the last
// published meter values alone.
TEST (Engine, ResetAndPrepareKeepTheSidechainLatchAndThePublishedMeters)
{
    Rig rig;
    rig.params.punch = 100.0f;
    rig.params.duck = 100.0f;
    rig.params.keyHpf = 20.0f;
    const auto n = rig.samples (0.2);
    auto in = Signal (static_cast<size_t> (n), 0.0f);
    // Only the last 200 samples carry a ±0.5 square wave with a 20-sample period, so the punch
    // meter ends on a hit.
    for (int i = n - 200; i < n; ++i)
        in[static_cast<size_t> (i)] = (i % 20 < 10) ? 0.5f : -0.5f;
    // A left-only sidechain at 0.3 (about −10.5 dBFS) latches the sidechain and drives ducking.
    Stereo side {constant (n, 0.3f), {}};
    rig.run ({in, in}, &side);

    // Preconditions: the run must have set the latch and nonzero meters before the reset is
    // tested.
    ASSERT_TRUE (rig.engine->sidechainActive.load());
    const auto punch = rig.engine->punchGain.load();
    const auto duck = rig.engine->duckDepth.load();
    ASSERT_NE (punch, 0.0f);
    ASSERT_GT (duck, 0.0f);

    // The three values must survive a reset unchanged, compared exactly.
    rig.engine->reset();
    EXPECT_TRUE (rig.engine->sidechainActive.load());
    EXPECT_EQ (rig.engine->punchGain.load(), punch);
    EXPECT_EQ (rig.engine->duckDepth.load(), duck);

    // Re-preparing at another rate and block size must keep them as well.
    rig.engine->prepare (44100.0, 256);
    EXPECT_TRUE (rig.engine->sidechainActive.load());
    EXPECT_EQ (rig.engine->punchGain.load(), punch);
    EXPECT_EQ (rig.engine->duckDepth.load(), duck);
}

// Output gain changes glide during a stream, but after a reset gains start at their target.
TEST (Engine, GainsSnapToTheirTargetsAfterResetAndGlideOtherwise)
{
    Rig rig;
    rig.params.mix = 0.0f;
    const auto latency = rig.engine->getLatencySamples();
    const auto in = constant (1024, 0.1f);
    // A first run at mix 0 fills the delays with 0.1 and settles the gains at 0 dB.
    rig.run ({in, in});

    // Mid-stream a change of output gain glides in.
    rig.params.outGain = 12.0f;
    // The target is +12 dB (about 0.398): the first sample is still near 0.1 and the last lies
    // between 0.2 and 0.35, so the glide neither jumps nor finishes within 1024 samples.
    auto out = rig.run ({in, in});
    EXPECT_NEAR (out.left[0], 0.1f, 0.001f);
    EXPECT_GT (out.left[1023], 0.2f);
    EXPECT_LT (out.left[1023], 0.35f);

    // After a reset it starts at its target: the first sample out of the emptied delays is at +12
    // dB.
    rig.engine->reset();
    // Switches the +12 dB to the input gain at mix 1, which must also be at its target from the
    // first sample after the reset.
    rig.params.outGain = 0.0f;
    rig.params.inGain = 12.0f;
    rig.params.mix = 1.0f;
    out = rig.run ({in, in});
    const auto target = 0.1f * std::pow (10.0f, 12.0f / 20.0f);
    // Sample latency − 1 is exactly 0 because the reset emptied the delays; sample latency is the
    // first input sample at full +12 dB.
    EXPECT_EQ (out.left[static_cast<size_t> (latency - 1)], 0.0f);
    EXPECT_NEAR (out.left[static_cast<size_t> (latency)], target, 1.0e-5f);
    EXPECT_NEAR (out.right[1023], target, 1.0e-5f);
}

// A single host channel must come back as an exact delayed copy through a neutral chain.
TEST (Engine, OneChannelGetsTheMeanOfTheEngineChannels)
{
    Rig rig;
    const auto in = knock::test::noise (1500, 31, 0.3f);
    auto mono = in;
    float* io[1] = {mono.data()};
    // processInChunks is called directly with one channel and no sidechain.
    rig.engine->processInChunks (rig.params, io, 1, nullptr, 0, 1500);
    expectDelayedCopy (mono, in, rig.engine->getLatencySamples(), 1.0f, 1.0e-6f);
}

// Without a sidechain the latch stays off, duck depth stays 0 and the output is untouched, even at
// duck 100.
TEST (Engine, DuckWithoutASidechainStaysAtZero)
{
    Rig rig;
    rig.params.duck = 100.0f;
    const auto in = knock::test::noise (rig.samples (0.3), 41, 0.3f);
    const auto out = rig.run ({in, in});

    EXPECT_FALSE (rig.engine->sidechainActive.load());
    EXPECT_EQ (rig.engine->duckDepth.load(), 0.0f);
    expectDelayedCopy (out.left, in, rig.engine->getLatencySamples(), 1.0f, 1.0e-6f);
}

// Duck depth ramps linearly from 0 dB at a −30 dBFS key to the full 30 dB at −10 dBFS. A −25 dBFS
// key is 5 of those 20 dB, so depth = 5 / 20 × 30 = 7.5 dB, and −20 dBFS gives 15 dB.
TEST (Engine, DuckFollowsTheSidechainKeyLevel)
{
    struct Case
    {
        const char* name;
        float keyDb, keyHpf, expectedDepthDb;
    };
    // Duck 100 % scales to 30 dB; the ducking starts at -30 dBFS on the key and is full from -10
    // dBFS.
    const Case cases[] = {
        {"-40 dBFS", -40.0f, 20.0f, 0.0f},
        {"-25 dBFS", -25.0f, 20.0f, 7.5f},
        {"-20 dBFS", -20.0f, 20.0f, 15.0f},
        {"-10 dBFS", -10.0f, 20.0f, 30.0f},
        {"0 dBFS", 0.0f, 20.0f, 30.0f},
        {"-10 dBFS of DC behind the key high-pass", -10.0f, 60.0f, 0.0f},
    };

    // The last case is a DC key behind a 60 Hz key high-pass, which must give no ducking, unlike
    // the same key at 20 Hz.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        rig.params.duck = 100.0f;
        rig.params.keyHpf = c.keyHpf;
        const auto n = rig.samples (1.0);
        const auto in = knock::test::sine (n, 1000.0, rig.rate, 0.1f);
        // A constant sidechain level is a DC key, in the left channel only.
        Stereo side {constant (n, std::pow (10.0f, c.keyDb / 20.0f)), {}};

        const auto out = rig.run ({in, in}, &side);
        const auto latency = rig.engine->getLatencySamples();
        // The published depth must match within 0.01 dB after one second.
        EXPECT_NEAR (rig.engine->duckDepth.load(), c.expectedDepthDb, 0.01f);
        // The output RMS over the last 100 ms, minus the input RMS over the same span shifted back
        // by the latency, must equal minus the depth within 0.05 dB.
        EXPECT_NEAR (rmsDb (out.left, n - 4800, n) - rmsDb (in, n - 4800 - latency, n - latency),
                     -c.expectedDepthDb,
                     0.05);
    }
}

// With duckTarget 1 only the room is ducked: the meter reads the full 30 dB for a 0.5 key, while
// the output stays an exact delayed copy with the room at its default.
TEST (Engine, RoomOnlyDuckLeavesTheRestOfTheBusAlone)
{
    Rig rig;
    rig.params.duck = 100.0f;
    rig.params.duckTarget = 1;
    rig.params.keyHpf = 20.0f;
    const auto n = rig.samples (0.5);
    const auto in = knock::test::noise (n, 51, 0.3f);
    Stereo side {constant (n, 0.5f), constant (n, 0.5f)};

    const auto out = rig.run ({in, in}, &side);
    // 0.5 is about −6 dBFS, above the −10 dBFS full-depth point.
    EXPECT_NEAR (rig.engine->duckDepth.load(), 30.0f, 0.01f);
    expectDelayedCopy (out.left, in, rig.engine->getLatencySamples(), 1.0f, 1.0e-6f);
}

// Subtracting the room-off output leaves only the room return. A 0.1 key (−20 dBFS) ducks it by 15
// dB, measured over the second half, where the return has settled.
TEST (Engine, RoomOnlyDuckLowersTheRoomReturn)
{
    // Three runs of one input: room off, room on, room on and ducked by 15 dB on the room only.
    const auto n = 48000;
    const auto in = knock::test::noise (n, 52, 0.3f);
    Stereo side {constant (n, 0.1f), {}};
    Signal outputs[3];

    for (int run = 0; run < 3; ++run)
    {
        Rig rig;
        rig.params.room = run == 0 ? 0.0f : 80.0f;
        rig.params.duck = 100.0f;
        rig.params.duckTarget = 1;
        rig.params.keyHpf = 20.0f;
        // Only the third run gets the sidechain; the first two differ only in room amount.
        outputs[run] = rig.run ({in, in}, run == 2 ? &side : nullptr).left;
    }

    Signal plainReturn (n), duckedReturn (n);
    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
    {
        plainReturn[i] = outputs[1][i] - outputs[0][i];
        duckedReturn[i] = outputs[2][i] - outputs[0][i];
    }

    // Skipped when the room adds nothing, since a level ratio of silence means nothing.
    if (knock::test::peak (plainReturn) < 1.0e-4f)
        GTEST_SKIP() << "the room return is silent";

    // The ducked return must be 15 dB below the plain one, within 0.1 dB.
    EXPECT_NEAR (rmsDb (duckedReturn, n / 2, n) - rmsDb (plainReturn, n / 2, n), -15.0, 0.1);
}

// With the default whole-bus target, the ducked output must be the unducked output scaled once by
// −15 dB (about 0.178), sample for sample; ducking the room return a second time would make it
// lower still.
TEST (Engine, WholeBusDuckLowersTheRoomReturnOnlyOnce)
{
    const auto n = 48000;
    const auto in = knock::test::noise (n, 53, 0.3f);
    // The room is at 80 in both runs; only the second is keyed.
    Stereo side {constant (n, 0.1f), {}}; // -20 dBFS: 15 dB of ducking
    Signal outputs[2];

    for (int run = 0; run < 2; ++run)
    {
        Rig rig;
        rig.params.room = 80.0f;
        rig.params.duck = 100.0f;
        rig.params.keyHpf = 20.0f;
        outputs[run] = rig.run ({in, in}, run == 1 ? &side : nullptr).left;
    }

    // The check starts halfway through, once ducking and the room have settled.
    const auto ducked = std::pow (10.0f, -15.0f / 20.0f);
    for (size_t i = static_cast<size_t> (n / 2); i < static_cast<size_t> (n); ++i)
        ASSERT_NEAR (outputs[1][i], outputs[0][i] * ducked, 1.0e-5f) << i;
}

// A NaN and an infinity in the sidechain must neither set the latch nor cause ducking, and the
// output must stay finite.
TEST (Engine, NonFiniteSidechainSamplesCountAsSilence)
{
    Rig rig;
    rig.params.duck = 100.0f;
    rig.params.keyHpf = 20.0f;
    rig.params.glueOn = true;
    rig.params.glue = 40.0f;
    // Setting glueKey to 1 makes the glue stage use the key too, so non-finite key samples reach
    // that path as well.
    rig.params.glueKey = 1;
    const auto n = rig.samples (0.3);
    const auto in = knock::test::noise (n, 54, 0.3f);
    Stereo side {constant (n, 0.0f), constant (n, 0.0f)};
    // The two bad samples sit in different channels and blocks (100 in the first 512-sample chunk,
    // 2000 in the fourth).
    side.left[100] = std::numeric_limits<float>::quiet_NaN();
    side.right[2000] = std::numeric_limits<float>::infinity();

    const auto out = rig.run ({in, in}, &side);
    // Every other sidechain sample is zero, so counting the bad ones as silence leaves nothing to
    // latch on.
    EXPECT_FALSE (rig.engine->sidechainActive.load());
    EXPECT_EQ (rig.engine->duckDepth.load(), 0.0f);
    for (const auto x : out.left)
        ASSERT_TRUE (std::isfinite (x));
}

// The latch needs a sidechain sample whose magnitude exceeds 1e-4: ±0.0002 latch in either sign,
// while exactly 0.0001 does not.
TEST (Engine, SidechainLatchNeedsASampleAboveOneTenThousandth)
{
    struct Case
    {
        float magnitude;
        bool latched;
    };
    // A single nonzero sample at index 300 decides each case.
    for (const auto c : {Case {0.0002f, true}, Case {-0.0002f, true}, Case {0.0001f, false}})
    {
        SCOPED_TRACE (c.magnitude);
        Rig rig;
        Stereo side {constant (512, 0.0f), {}};
        side.left[300] = c.magnitude;
        rig.run ({constant (512, 0.0f), constant (512, 0.0f)}, &side);
        // The latch is set or left clear by that one sample.
        EXPECT_EQ (rig.engine->sidechainActive.load(), c.latched);

        // Once set it stays set, whatever follows.
        rig.run ({constant (512, 0.0f), constant (512, 0.0f)});
        // A later run with no sidechain leaves the latch as it was, so once set it stays set.
        EXPECT_EQ (rig.engine->sidechainActive.load(), c.latched);
    }
}

// Auto level must cancel a flat level change from the EQ, within a gain floor.
TEST (Engine, AutoLevelBringsTheProcessedLevelBackToTheDry)
{
    struct Case
    {
        const char* name;
        float boostDb, expectedGainDb;
    };
    // Equal low and high shelves at one frequency add up to a flat gain of their setting.
    const Case cases[] = {
        {"6 dB hotter", 6.0f, -6.0f},
        {"6 dB quieter", -6.0f, 6.0f},
        {"30 dB hotter, held at the -24 dB limit", 30.0f, 20.0f * std::log10 (0.063f)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        rig.params.autoLevel = true;
        // Low and high shelves at 1 kHz with the same gain add up to a flat gain of that setting
        // across the band.
        rig.params.lowFreq = rig.params.highFreq = 1000.0f;
        // Boosts of +6 and −6 dB must be answered with −6 and +6; +30 dB hits the floor of
        // 20·log10(0.063) ≈ −24 dB, leaving about +6 dB net.
        rig.params.lowGain = rig.params.highGain = c.boostDb;
        const auto n = rig.samples (4.0);
        // Four seconds give auto level time to settle.
        const auto in = knock::test::noise (n, 61, 0.05f);

        const auto out = rig.run ({in, in});
        // The published gain in dB is checked against the expected compensation within 0.1 dB.
        EXPECT_NEAR (rig.engine->autoLevelGain.load(), c.expectedGainDb, 0.1f);
        // The windows are not shifted by the latency: with steady noise the level difference does
        // not depend on alignment. The net change must be boost plus compensation, within 0.2 dB.
        EXPECT_NEAR (rmsDb (out.left, n - 4800, n) - rmsDb (in, n - 4800, n),
                     c.boostDb + c.expectedGainDb,
                     0.2);
    }
}

// Auto level holds its gain through silence and glides back to 0 dB when switched off.
TEST (Engine, AutoLevelSettlesAtUnityWhenOffAndHoldsThroughSilence)
{
    Rig rig;
    rig.params.autoLevel = true;
    rig.params.lowFreq = rig.params.highFreq = 1000.0f;
    rig.params.lowGain = rig.params.highGain = 6.0f;
    const auto signal = knock::test::noise (rig.samples (4.0), 62, 0.05f);
    const auto silence = constant (rig.samples (2.0), 0.0f);

    // +6 dB of EQ settles the gain at −6 dB.
    rig.run ({signal, signal});
    ASSERT_NEAR (rig.engine->autoLevelGain.load(), -6.0f, 0.1f);

    // Two seconds of silence must not move it.
    rig.run ({silence, silence});
    EXPECT_NEAR (rig.engine->autoLevelGain.load(), -6.0f, 0.1f);

    // With auto level off the gain must return to 0 dB within 6 seconds (4 of signal, 2 of
    // silence), whatever the input.
    rig.params.autoLevel = false;
    rig.run ({signal, signal});
    rig.run ({silence, silence});
    // Holds within 0.01 dB, tighter than the settled checks above.
    EXPECT_NEAR (rig.engine->autoLevelGain.load(), 0.0f, 0.01f);
}

// The glue stage is blended in at half its effect at glue 1 % and fully from 2 %; glue mix scales
// that blend further.
TEST (Engine, GlueBlendIsHalfAtOnePercentAndFullFromTwo)
{
    struct Case
    {
        const char* name;
        float glue, glueMix, blend;
    };
    // For glue 1 the makeup is 0.75 × 1 × 0.4 × 0.35 + 6 = 6.105 dB, about 2.02 in linear gain. At
    // half blend that gives 1 + 1.02 × 0.5 ≈ 1.51, or about +3.6 dB.
    const Case cases[] = {
        {"glue 1 %", 1.0f, 1.0f, 0.5f},
        {"glue 2 %", 2.0f, 1.0f, 1.0f},
        {"glue 2 %, mix 50 %", 2.0f, 0.5f, 0.5f},
        {"glue 50 %", 50.0f, 1.0f, 1.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        rig.params.glueOn = true;
        rig.params.glue = c.glue;
        rig.params.glueMix = c.glueMix;
        // At 4:1 the ratio leaves 1 − 1/4 = 0.75 of the overshoot removed, which is the 0.75 in
        // the makeup formula.
        rig.params.glueRatio = 2; // 4:1
        rig.params.glueMakeup = 6.0f;
        const auto n = rig.samples (0.5);
        const auto in =
            knock::test::sine (n, 1000.0, rig.rate, 0.03f); // well under every threshold here

        const auto out = rig.run ({in, in});
        const auto latency = rig.engine->getLatencySamples();
        // Makeup: 35 % of what the threshold (glue x -0.4 dB) takes off a 0 dBFS peak at 4:1, plus
        // 6 dB.
        const auto makeupDb = 0.75f * c.glue * 0.4f * 0.35f + 6.0f;
        // The blend mixes linearly between unity and the full makeup gain, so only the makeup's
        // excess over 1 is scaled.
        const auto expected = 1.0f + (std::pow (10.0f, makeupDb / 20.0f) - 1.0f) * c.blend;
        // The sine stays below the threshold, so the level change is the blended makeup alone,
        // within 0.02 dB.
        EXPECT_NEAR (rmsDb (out.left, n - 4800, n) - rmsDb (in, n - 4800 - latency, n - latency),
                     20.0 * std::log10 (expected),
                     0.02);
    }
}

// At 100 % smash, a quiet sine below the threshold must gain a fixed level, whatever the crush,
// and also after a NaN block followed by a reset.
TEST (Engine, SmashAddsALevelMatchedCopyWhateverTheCrush)
{
    // A quiet sine stays clear of the smash threshold, so the added copy is the input,
    // level-matched and soft-limited at three times its RMS, times the amount 1.4 at 100 %.
    const auto limit = 3.0 / std::sqrt (2.0);
    // The expected gain is the RMS of s + 1.4·L·tanh(s / L) over one period of a unit sine,
    // sampled at 10000 midpoints, where L = 3 / √2 is three times the sine's RMS.
    double sum = 0.0, sumIn = 0.0;
    for (int i = 0; i < 10000; ++i)
    {
        const auto s = std::sin (2.0 * 3.14159265358979 * (i + 0.5) / 10000.0);
        // Since |s / L| ≤ 0.47, tanh is nearly linear, so the result is a little under
        // 20·log10(2.4) ≈ 7.6 dB.
        const auto y = s + 1.4 * limit * std::tanh (s / limit);
        sum += y * y;
        sumIn += s * s;
    }
    // The expected level change in dB, as a power ratio.
    const auto expectedDb = 10.0 * std::log10 (sum / sumIn);

    struct Case
    {
        const char* name;
        float crushDb;
        bool afterBrokenBlock;
    };
    // The third case checks that reset clears whatever a NaN left in the smash path.
    const Case cases[] = {
        {"no crush", 0.0f, false},
        {"12 dB of crush", 12.0f, false},
        {"12 dB of crush, after a block with a NaN and a reset", 12.0f, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        rig.params.smashOn = true;
        rig.params.smash = 100.0f;
        rig.params.smashCrush = c.crushDb;
        rig.params.smashTone = 0.0f;
        const auto n = rig.samples (3.0);
        // A 0.01 (−40 dBFS) sine lies below the smash threshold.
        const auto in = knock::test::sine (n, 1000.0, rig.rate, 0.01f);

        // A NaN at sample 10 of the left channel passes through the engine before the reset.
        if (c.afterBrokenBlock)
        {
            auto broken = knock::test::sine (512, 1000.0, rig.rate, 0.01f);
            broken[10] = std::numeric_limits<float>::quiet_NaN();
            rig.run ({broken, knock::test::sine (512, 1000.0, rig.rate, 0.01f)});
            // The reset must clear the NaN state so the measurement below matches the clean cases.
            rig.engine->reset();
        }

        const auto out = rig.run ({in, in});
        const auto latency = rig.engine->getLatencySamples();
        // Compared over the last 100 ms against the latency-shifted input, within 0.05 dB.
        EXPECT_NEAR (rmsDb (out.left, n - 4800, n) - rmsDb (in, n - 4800 - latency, n - latency),
                     expectedDb,
                     0.05);
    }
}

// Sixty blocks with the settings varied on every block, and a reset after every tenth, must make
// no heap allocations.
TEST (Engine, ProcessAndResetAllocateNothing)
{
    Rig rig;
    const auto n = 1500;
    const auto noise = knock::test::noise (n, 71, 0.5f);
    Stereo side {knock::test::sine (n, 200.0, 48000.0, 0.3f),
                 knock::test::sine (n, 300.0, 48000.0, 0.3f)};
    Stereo io {noise, noise};
    float* channels[2] = {io.left.data(), io.right.data()};
    const float* sideChannels[2] = {side.left.data(), side.right.data()};

    auto settings = EngineParams {};
    // Every buffer and the settings are built before the counter exists, so only what happens
    // inside the loop is counted.
    knock::test::AllocationCounter counter;

    // Source, room mode, glue release, snap, duck target and clip are cycled through different
    // values, so mode changes during processing are covered too.
    for (int block = 0; block < 60; ++block)
    {
        settings.source = block % 6;
        settings.lowGain = static_cast<float> (block % 7) - 3.0f;
        settings.roomMode = block % 4;
        settings.roomSize = static_cast<float> (block);
        settings.glue = static_cast<float> (block);
        settings.glueRelease = block % 5;
        settings.smash = static_cast<float> (block);
        settings.drive = static_cast<float> (block % 10);
        settings.boom = 50.0f;
        settings.boomSnap = block % 2 == 0;
        settings.duck = 50.0f;
        settings.duckTarget = block % 2;
        settings.keyHpf = 20.0f + static_cast<float> (block);
        settings.clipOn = block % 3 != 0;
        // 1500 samples per call are split into engine chunks by processInChunks, and that
        // splitting must not allocate either.
        rig.engine->processInChunks (settings, channels, 2, sideChannels, 2, n);

        // A reset after blocks 9, 19, …, 59.
        if (block % 10 == 9)
            rig.engine->reset();
    }

    // No allocation may happen anywhere in the 60 blocks.
    EXPECT_EQ (counter.count(), 0);
}
