/*
 * Plays every whole-chain setting under its own host setup, paired by index: sample rate, prepared
 * block size, a cycle of host block lengths, channel count and sidechain. Each setting gets a
 * second of drums, then silence, fed in chunks through processInChunks. Allocations counted during
 * processing must sum to zero, every output sample must be finite, and the left channel's last 0.1
 * s must stay below -60 dBFS. settings and hosts must have the same length, which the test checks
 * at compile time.
 */
#include "AllocationCounter.h"
#include "EngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using knock::EngineParams;
using knock::test::Signal;

namespace
{
/** A whole-chain setting in the spirit of a factory preset, with every module it uses engaged. */
struct Setting
{
    const char* name;
    // Applied to default-constructed params, so anything it leaves alone keeps its default.
    void (*apply) (EngineParams&);
    // Scaled by the same factor as the drums: halved above 100 kHz.
    double silenceSeconds; // long enough for its tails to die away
};

// Switches every module on with moderate amounts; most settings start here and override only what
// they exercise.
void engageAll (EngineParams& p)
{
    p.autoLevel = true;
    p.punchOn = p.glueOn = p.smashOn = p.driveOn = p.boomOn = p.toneOn = p.roomOn = p.clipOn = true;
    p.punch = 60.0f;
    p.sustain = 30.0f;
    p.glue = 50.0f;
    p.smash = 40.0f;
    p.drive = 24.0f;
    p.boom = 50.0f;
    p.room = 40.0f;
    p.lowGain = 3.0f;
    p.midGain = -2.0f;
    p.highGain = 4.0f;
    p.lowCut = 30.0f;
    p.highCut = 18000.0f;
    p.clipPush = 6.0f;
    p.duck = 50.0f;
}

// The order matters: settings[k] runs with hosts[k].
const Setting settings[] = {
    {"TAPE, SUB, ROOM, auto glue release",
     [] (EngineParams& p)
     {
         engageAll (p);
         p.driveMode = 0;
         p.boomMode = 1;
         p.roomMode = 0;
         p.glueRelease = 4;
     },
     1.0},
    {"TUBE, RESONATE, STUDIO, glue keyed by the sidechain",
     [] (EngineParams& p)
     {
         engageAll (p);
         p.source = 1;
         p.driveMode = 1;
         p.boomMode = 0;
         p.roomMode = 1;
         p.glueKey = 1;
         p.driveTone = 60.0f;
         p.driveDamp = 6000.0f;
     },
     1.0},
    {"CRUNCH, SUB, GATED, smash keyed by the sidechain, room-only duck",
     [] (EngineParams& p)
     {
         engageAll (p);
         p.source = 2;
         p.driveMode = 2;
         p.boomMode = 1;
         p.roomMode = 2;
         p.smashKey = 1;
         p.duckTarget = 1;
         p.boomSnap = true;
     },
     1.0},
    {"FUZZ, RESONATE, REVERSE, half mix",
     [] (EngineParams& p)
     {
         engageAll (p);
         p.source = 3;
         p.driveMode = 3;
         p.roomMode = 3;
         p.mix = 0.5f;
         p.driveMix = 0.5f;
         p.glueMix = 0.3f;
     },
     1.0},
    {"FOLD at 48 dB, every knob at its top",
     [] (EngineParams& p)
     {
         engageAll (p);
         p.source = 4;
         p.inGain = p.outGain = 24.0f;
         p.punch = 200.0f;
         p.sustain = 100.0f;
         p.punchSpeed = 100.0f;
         p.glue = 100.0f;
         p.glueRatio = 3;
         p.glueAttack = 0;
         p.glueRelease = 0;
         p.glueMakeup = 24.0f;
         p.smash = 100.0f;
         p.smashCrush = 40.0f;
         p.smashAttack = 0.05f;
         p.smashRelease = 20.0f;
         p.smashTone = 100.0f;
         p.drive = 48.0f;
         p.driveMode = 4;
         p.driveTone = 100.0f;
         p.driveDamp = 1500.0f;
         p.boom = 100.0f;
         p.boomFreq = 250.0f;
         p.boomDecay = 100.0f;
         p.lowCut = 500.0f;
         p.lowGain = p.midGain = p.highGain = 18.0f;
         p.lowFreq = 400.0f;
         p.midFreq = 8000.0f;
         p.midQ = 6.0f;
         p.highFreq = 16000.0f;
         p.highCut = 1500.0f;
         p.room = 100.0f;
         p.roomMode = 2;
         p.roomSize = 100.0f;
         p.roomDecay = 5.0f;
         p.roomGate = 800.0f;
         p.roomPre = 80.0f;
         p.roomTone = 18000.0f;
         p.roomLowCut = 800.0f;
         p.roomWidth = 150.0f;
         p.clipPush = 24.0f;
         p.clipCeiling = -18.0f;
         p.clipKnee = 100.0f;
         p.keyHpf = 500.0f;
         p.duck = 100.0f;
         p.duckRelease = 1000.0f;
     },
     2.0},
    {"every knob at its bottom, modules on",
     [] (EngineParams& p)
     {
         engageAll (p);
         p.source = 5;
         p.inGain = p.outGain = -24.0f;
         p.punch = -100.0f;
         p.sustain = -100.0f;
         p.punchSpeed = 0.0f;
         p.glue = 0.0f;
         p.glueRatio = 0;
         p.glueMakeup = -12.0f;
         p.glueMix = 0.0f;
         p.smash = 0.0f;
         p.smashCrush = 0.0f;
         p.smashAttack = 30.0f;
         p.smashRelease = 1000.0f;
         p.smashTone = -100.0f;
         p.drive = 0.5f;
         p.driveTone = -100.0f;
         p.boom = 0.0f;
         p.boomFreq = 30.0f;
         p.boomDecay = 0.0f;
         p.lowGain = p.midGain = p.highGain = -18.0f;
         p.lowCut = 20.0f;
         p.highCut = 20000.0f;
         p.lowFreq = 30.0f;
         p.midFreq = 150.0f;
         p.midQ = 0.3f;
         p.highFreq = 1500.0f;
         p.room = 0.0f;
         p.roomSize = 0.0f;
         p.roomDecay = 0.1f;
         p.roomGate = 40.0f;
         p.roomPre = 0.0f;
         p.roomTone = 1000.0f;
         p.roomLowCut = 20.0f;
         p.roomWidth = 0.0f;
         p.clipPush = 0.0f;
         p.clipCeiling = -18.0f;
         p.clipKnee = 0.0f;
         p.keyHpf = 20.0f;
         p.duck = 0.0f;
         p.duckRelease = 20.0f;
     },
     1.0},
    {"big room, long boom, clipper off",
     [] (EngineParams& p)
     {
         engageAll (p);
         p.room = 100.0f;
         p.roomMode = 1;
         p.roomDecay = 1.5f;
         p.roomSize = 100.0f;
         p.boom = 100.0f;
         p.boomMode = 1;
         p.boomDecay = 100.0f;
         // The long room decay and long boom are given 4 s of silence to fall below -60 dBFS.
         p.clipOn = false;
     },
     4.0},
    {"modules off",
     [] (EngineParams& p)
     {
         // This setting skips engageAll, so the nonzero drive and room amounts sit behind switches
         // that are off.
         p.punchOn = p.glueOn = p.smashOn = p.driveOn = p.boomOn = p.toneOn = p.roomOn = false;
         p.clipOn = false;
         p.drive = 30.0f;
         p.room = 50.0f;
     },
     1.0},
};

/** How a setting is run: rate, prepared block, the host block lengths in turn, channels and
    whether a sidechain is connected. */
struct Host
{
    double rate;
    int prepareBlock;
    std::vector<int> blocks;
    int channels;
    bool sidechain;
};

// Covers single-sample blocks, odd lengths, and host blocks longer than the prepared size, such as
// 5000 against 16. It also covers mono, a missing sidechain and rates from 44.1 to 192 kHz.
const Host hosts[] = {
    {44100.0, 512, {512}, 2, true},
    {48000.0, 256, {1, 7, 64, 200}, 1, false},
    {88200.0, 1024, {4096}, 2, true},
    {192000.0, 2048, {4096, 100}, 2, true},
    {96000.0, 64, {333, 17}, 2, false},
    {48000.0, 4096, {4096, 1, 2048}, 1, true},
    {48000.0, 16, {3, 5000}, 2, true},
    {44100.0, 128, {128}, 2, false},
};

/** Noise under drum-like hits and single-sample spikes, then silence. */
Signal drums (int length, int silentFrom, double rate, uint32_t seed)
{
    // A low noise floor under a 90 Hz hit every 0.23 s, decaying with 50 ms.
    auto s = knock::test::noise (length, seed, 0.03f);
    const auto spacing = static_cast<int> (0.23 * rate);
    for (int i = 0; i < length; ++i)
    {
        const auto t = static_cast<double> (i % spacing) / rate;
        s[static_cast<size_t> (i)] += static_cast<float> (
            0.7 * std::sin (2.0 * 3.14159265358979 * 90.0 * t) * std::exp (-t / 0.05));
        // Once every third hit, half a spacing in, the sample is overwritten with a full-scale
        // spike; at 48 kHz that is sample 5520 of each 33120.
        if (i % (spacing * 3) == spacing / 2)
            s[static_cast<size_t> (i)] = 1.0f;
    }
    // Everything from silentFrom on is exact zero, so any remaining output there comes from the
    // engine's tails.
    for (int i = silentFrom; i < length; ++i)
        s[static_cast<size_t> (i)] = 0.0f;
    return s;
}
} // namespace

TEST (EngineChain, EverySettingStaysFiniteDecaysAndAllocatesNothing)
{
    static_assert (std::size (settings) == std::size (hosts));

    for (size_t k = 0; k < std::size (settings); ++k)
    {
        const auto& setting = settings[k];
        const auto& host = hosts[k];
        SCOPED_TRACE (std::string (setting.name) + " at " + std::to_string (host.rate) + " Hz, " +
                      std::to_string (host.channels) + " channel(s)" +
                      (host.sidechain ? ", sidechain" : ""));

        auto engine = std::make_unique<knock::Engine>();
        engine->prepare (host.rate, host.prepareBlock);
        EngineParams params;
        setting.apply (params);

        // A second of drums, then silence (both halved at the highest rate).
        const auto scale = host.rate > 100000.0 ? 0.5 : 1.0;
        // At 192 kHz this is 96000 samples, half a second. There, 1 s of silence becomes 96000
        // more samples, for a length of 192000.
        const auto silentFrom = static_cast<int> (scale * host.rate);
        const auto length =
            silentFrom + static_cast<int> (setting.silenceSeconds * scale * host.rate);
        // Different seeds keep left, right and key from being identical.
        auto left = drums (length, silentFrom, host.rate, 151);
        auto right = drums (length, silentFrom, host.rate, 152);
        const auto key = drums (length, silentFrom, host.rate, 153);
        long allocations = 0;

        // b walks through host.blocks cyclically, and the last chunk is cut to whatever remains.
        for (int offset = 0, b = 0; offset < length; ++b)
        {
            const auto n = std::min (host.blocks[static_cast<size_t> (b) % host.blocks.size()],
                                     length - offset);
            // The engine works in place, so after the loop left and right hold the output that is
            // checked below.
            float* io[2] = {left.data() + offset, right.data() + offset};
            // The same key feeds both sidechain channels.
            const float* side[2] = {key.data() + offset, key.data() + offset};

            // A counter is made per chunk, and its count after each call is added to the total.
            knock::test::AllocationCounter counter;
            engine->processInChunks (params,
                                     io,
                                     host.channels,
                                     host.sidechain ? side : nullptr,
                                     host.sidechain ? 2 : 0,
                                     n);
            allocations += counter.count();
            offset += n;
        }

        EXPECT_EQ (allocations, 0);

        int nonFinite = 0;
        // Only the channels the host used are checked; a mono host leaves right out.
        for (int c = 0; c < host.channels; ++c)
            for (const auto x : c == 0 ? left : right)
                nonFinite += std::isfinite (x) ? 0 : 1;
        // ASSERT stops the test here, since the decay check below means nothing on NaN or
        // infinity.
        ASSERT_EQ (nonFinite, 0);

        // After the drums stop the output dies away below -60 dBFS.
        const auto tenth = static_cast<int> (0.1 * host.rate);
        // 1e-3 is -60 dBFS, checked on the left channel's last tenth of a second.
        EXPECT_LT (knock::test::peak (left.data() + length - tenth, tenth), 1.0e-3f);
    }
}
