/*
 * Checks the engine's boom and room stages by feeding kick-like sweeps, noise bursts or a steady
 * sine through a fresh Rig per setting. Each measurement is compared with the same input run at
 * zero amount. The kicks and bursts repeat every spacing samples, and each measurement skips the
 * first period, so start-up does not count. The room tests pass the engine latency to windowsDb,
 * so its windows line up with the delayed output.
 */
#include "EngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using knock::test::Rig;
using knock::test::rmsDb;
using knock::test::Signal;
using knock::test::toneDb;

namespace
{
constexpr double rate = 48000.0;
constexpr double pi = 3.14159265358979323846;

/** Kick-like hits: a sine gliding from 150 to 60 Hz, decaying with 40 ms, every 400 ms. */
Signal kicks (int length, int spacing)
{
    Signal s (static_cast<size_t> (length), 0.0f);
    for (int i = 0; i < length; ++i)
    {
        // t restarts at zero every spacing samples, so each hit starts from phase 0 and full
        // level.
        const auto t = static_cast<double> (i % spacing) / rate;
        // Phase is the integral of a frequency of 60 + 90 e^(-t/0.01) Hz: 150 Hz at t = 0, falling
        // toward 60 Hz with a 10 ms time constant.
        const auto phase = 2.0 * pi * (60.0 * t + 90.0 * 0.01 * (1.0 - std::exp (-t / 0.01)));
        s[static_cast<size_t> (i)] =
            static_cast<float> (0.6 * std::sin (phase) * std::exp (-t / 0.04));
    }
    return s;
}

/** Short bursts of noise (5 ms), every spacing samples: snare-like hits with silence between. */
Signal bursts (int length, int spacing)
{
    const auto noise = knock::test::noise (length, 141, 0.5f);
    Signal s (static_cast<size_t> (length), 0.0f);
    // 0.005 x 48000 = 240 samples of noise open each period; the rest stays at exactly zero, so a
    // dry tail window measures pure silence.
    for (int i = 0; i < length; ++i)
        if (i % spacing < static_cast<int> (0.005 * rate))
            s[static_cast<size_t> (i)] = noise[static_cast<size_t> (i)];
    return s;
}

/** The level of the wet signal in [from, to) of each period, over the whole signal, in dB. */
double windowsDb (const Signal& s, int spacing, int from, int to, int latency)
{
    double sum = 0.0;
    int count = 0;
    // Starts at the second period and takes only whole periods: with n = 4 x spacing that is
    // three. Indices stay inside the signal while to + latency is at most spacing.
    for (int start = spacing; start + spacing <= static_cast<int> (s.size()); start += spacing)
        for (int i = start + from + latency; i < start + to + latency; ++i)
        {
            sum += static_cast<double> (s[static_cast<size_t> (i)]) * s[static_cast<size_t> (i)];
            ++count;
        }
    // The 1e-30 floor turns exact silence into -300 dB instead of minus infinity, and max (count,
    // 1) keeps an empty range from dividing by zero.
    return 10.0 * std::log10 (std::max (sum / std::max (count, 1), 1.0e-30));
}
} // namespace

TEST (EngineBoomRoom, SubAddsLowEndAtItsFrequencyOnKickHits)
{
    // 0.4 s is 19200 samples, so n = 96000 samples holds five hits.
    const auto spacing = static_cast<int> (0.4 * rate);
    const auto n = 5 * spacing;
    const auto in = kicks (n, spacing);
    double level[2] = {};

    for (const auto boom : {0.0f, 60.0f})
    {
        Rig rig;
        rig.params.source = 1;   // KICK
        rig.params.boomMode = 1; // SUB
        rig.params.boomFreq = 45.0f;
        rig.params.boomDecay = 50.0f;
        rig.params.boom = boom;
        const auto out = rig.runMono (in);
        // Measured from spacing onward, so the first hit is left out.
        level[boom > 0.0f ? 1 : 0] = toneDb (out, spacing, n, 45.0, rate);
    }

    EXPECT_GT (level[1] - level[0], 10.0);
}

TEST (EngineBoomRoom, ResonateRingsAtItsFrequency)
{
    // 12000-sample periods and six bursts.
    const auto spacing = static_cast<int> (0.25 * rate);
    const auto n = 6 * spacing;
    const auto in = bursts (n, spacing);
    double at80[2] = {}, at1k[2] = {};

    for (const auto boom : {0.0f, 60.0f})
    {
        Rig rig;
        rig.params.boomMode = 0; // RESONATE
        rig.params.boomFreq = 80.0f;
        rig.params.boom = boom;
        const auto out = rig.runMono (in);
        const auto k = boom > 0.0f ? 1 : 0;
        at80[k] = toneDb (out, spacing, n, 80.0, rate);
        at1k[k] = toneDb (out, spacing, n, 1000.0, rate);
    }

    EXPECT_GT (at80[1] - at80[0], 6.0);
    // The resonator must leave 1 kHz within 1 dB, so it boosts only near its own frequency rather
    // than the whole signal.
    EXPECT_NEAR (at1k[1] - at1k[0], 0.0, 1.0);
}

TEST (EngineBoomRoom, RoomAddsATailAfterEachHit)
{
    // 24000-sample periods; the window below runs from sample 1200 to 14400 of each period, after
    // the 240-sample burst has ended.
    const auto spacing = static_cast<int> (0.5 * rate);
    const auto n = 4 * spacing;
    const auto in = bursts (n, spacing);
    // From 20 ms after a burst's end to 300 ms: the dry signal is silent there.
    const auto from = static_cast<int> (0.025 * rate), to = static_cast<int> (0.3 * rate);

    // Each roomMode value is paired with a name for the failure trace.
    struct Case
    {
        const char* name;
        int mode;
    };
    for (const auto c :
         {Case {"ROOM", 0}, Case {"STUDIO", 1}, Case {"GATED", 2}, Case {"REVERSE", 3}})
    {
        SCOPED_TRACE (c.name);
        double tail[2] = {};

        for (const auto room : {0.0f, 80.0f})
        {
            Rig rig;
            rig.params.roomMode = c.mode;
            rig.params.room = room;
            const auto out = rig.runMono (in);
            // The latency shifts the window onto the delayed output, so the dry burst itself never
            // falls inside it.
            tail[room > 0.0f ? 1 : 0] =
                windowsDb (out, spacing, from, to, rig.engine->getLatencySamples());
        }

        // A dry run measures the -300 dB floor from windowsDb, which confirms that the window
        // holds no dry signal at all.
        EXPECT_LT (tail[0], -200.0);
        EXPECT_GT (tail[1], -45.0);
    }
}

TEST (EngineBoomRoom, GatedRoomOpensOnlyOnPunchTriggers)
{
    // A steady tone triggers once, at its start; after the gate time the GATED return is shut,
    // while ROOM keeps sounding.
    const auto n = static_cast<int> (1.5 * rate);
    const auto in = knock::test::sine (n, 200.0, rate, 0.3f);
    const auto late = static_cast<int> (0.8 * rate);
    // Run 0 is the dry reference, run 1 GATED and run 2 ROOM, both at room 80. Only the mode and
    // amount differ, so subtracting run 0 leaves just each return.
    Signal outputs[3];
    const int modes[3] = {0, 2, 0};
    const float rooms[3] = {0.0f, 80.0f, 80.0f};

    for (int k = 0; k < 3; ++k)
    {
        Rig rig;
        rig.params.roomMode = modes[k];
        rig.params.room = rooms[k];
        rig.params.roomGate = 200.0f;
        outputs[k] = rig.runMono (in);
    }

    Signal gatedReturn (static_cast<size_t> (n)), roomReturn (static_cast<size_t> (n));
    for (size_t i = 0; i < gatedReturn.size(); ++i)
    {
        gatedReturn[i] = outputs[1][i] - outputs[0][i];
        roomReturn[i] = outputs[2][i] - outputs[0][i];
    }

    EXPECT_GT (rmsDb (roomReturn, late, n), -40.0);
    // From 0.8 s on, well past the 200 ms gate, the gated return must be practically zero while
    // ROOM is still above -40 dB.
    EXPECT_LT (rmsDb (gatedReturn, late, n), -120.0);
    // While it was open it carried the room.
    EXPECT_GT (rmsDb (gatedReturn, static_cast<int> (0.05 * rate), static_cast<int> (0.15 * rate)),
               -40.0);
}
