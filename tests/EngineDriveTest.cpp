#include "EngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using knock::test::expectDelayedCopy;
using knock::test::Rig;
using knock::test::rmsDb;
using knock::test::Signal;
using knock::test::toneDb;

namespace
{
constexpr double rate = 48000.0;

float largestStep (const Signal& s, int from, int to)
{
    float step = 0.0f;
    for (int i = std::max (from, 1); i < to; ++i)
        step =
            std::max (step, std::abs (s[static_cast<size_t> (i)] - s[static_cast<size_t> (i - 1)]));
    return step;
}
} // namespace

TEST (EngineDrive, DrivenSoundBlendsInOverTheFirstThreeDecibels)
{
    // A -40 dBFS sine keeps TAPE in its straight part (slope 1 at 0), so the driven copy is the
    // input times drive x pre-gain 1.4 x trim, and the output is the input times
    // 1 + (that gain - 1) x blend. The trims (TAPE row: 0.524 at 0 dB, 0.38 at 6 dB) give
    // 0.488 at 1.5 dB, 0.452 at 3 dB and 0.38 at 6 dB.
    struct Case
    {
        const char* name;
        bool on;
        float drive, driveMix, trim, blend;
    };
    const Case cases[] = {
        {"1.5 dB, mix 100 %", true, 1.5f, 1.0f, 0.488f, 0.5f},
        {"1.5 dB, mix 50 %", true, 1.5f, 0.5f, 0.488f, 0.25f},
        {"3 dB, mix 100 %", true, 3.0f, 1.0f, 0.452f, 1.0f},
        {"6 dB, mix 40 %", true, 6.0f, 0.4f, 0.38f, 0.4f},
        {"12 dB with the module off", false, 12.0f, 1.0f, 0.215f, 0.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        rig.params.driveOn = c.on;
        rig.params.drive = c.drive;
        rig.params.driveMix = c.driveMix;
        const auto n = rig.samples (0.5);
        const auto in = knock::test::sine (n, 300.0, rate, 0.01f);
        const auto out = rig.runMono (in);

        const auto driven = std::pow (10.0, c.drive / 20.0) * 1.4 * c.trim;
        const auto expectedDb = 20.0 * std::log10 (1.0 + (driven - 1.0) * c.blend);
        EXPECT_NEAR (rmsDb (out, n - 9600, n) - rmsDb (in, n - 9600, n), expectedDb, 0.03);
    }
}

TEST (EngineDrive, DriveAtZeroIsTheInputDelayedExactly)
{
    for (int mode = 0; mode < 5; ++mode)
    {
        SCOPED_TRACE (mode);
        Rig rig;
        rig.params.driveMode = mode;
        rig.params.drive = 12.0f;
        const auto n = rig.samples (0.5);
        rig.runMono (knock::test::noise (n, 101, 0.5f));

        // Turned down to 0 dB the driven sound fades out, then the stage is a plain delay.
        rig.params.drive = 0.0f;
        const auto in = knock::test::noise (n, 102, 0.5f);
        const auto out = rig.run ({in, in});
        const auto settled = rig.samples (0.25);
        const auto latency = rig.engine->getLatencySamples();

        for (int i = settled; i < n; ++i)
        {
            ASSERT_EQ (out.left[static_cast<size_t> (i)], in[static_cast<size_t> (i - latency)])
                << i;
            ASSERT_EQ (out.right[static_cast<size_t> (i)], in[static_cast<size_t> (i - latency)])
                << i;
        }

        // A fresh engine at 0 dB never drives at all.
        Rig fresh;
        fresh.params.driveMode = mode;
        expectDelayedCopy (fresh.runMono (in), in, fresh.engine->getLatencySamples(), 1.0f, 0.0f);
    }
}

TEST (EngineDrive, TiltAndDampingAreSkippedAtTheirThresholds)
{
    struct Case
    {
        const char* name;
        float tone, damp;
        bool differs;
    };
    // Compared with tone 0 and damping 20 kHz.
    const Case cases[] = {
        {"tone 0.04 %", 0.04f, 20000.0f, false},
        {"tone -0.04 %", -0.04f, 20000.0f, false},
        {"tone 0.06 %", 0.06f, 20000.0f, true},
        {"damping 19900 Hz", 0.0f, 19900.0f, false},
        {"damping 19899 Hz", 0.0f, 19899.0f, true},
    };

    const auto in = knock::test::noise (6000, 103, 0.3f);
    Rig reference;
    reference.params.drive = 12.0f;
    const auto plain = reference.runMono (in);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        rig.params.drive = 12.0f;
        rig.params.driveTone = c.tone;
        rig.params.driveDamp = c.damp;
        const auto out = rig.runMono (in);

        float largest = 0.0f;
        for (size_t i = 0; i < out.size(); ++i)
            largest = std::max (largest, std::abs (out[i] - plain[i]));

        if (c.differs)
            EXPECT_GT (largest, 1.0e-5f);
        else
            EXPECT_EQ (largest, 0.0f);
    }
}

TEST (EngineDrive, SwitchingOnOrOffFadesWithoutAClick)
{
    struct Case
    {
        const char* name;
        bool useSwitch; // else the drive knob jumps between 0 and 24 dB
    };

    for (const auto c : {Case {"module switch", true}, Case {"drive knob", false}})
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        rig.params.drive = c.useSwitch ? 24.0f : 0.0f;
        rig.params.driveOn = !c.useSwitch;
        const auto part = rig.samples (0.3);
        const auto in = knock::test::sine (3 * part, 100.0, rate, 0.5f);
        Signal out;

        for (int stage = 0; stage < 3; ++stage)
        {
            const auto engaged = stage == 1;
            if (c.useSwitch)
                rig.params.driveOn = engaged;
            else
                rig.params.drive = engaged ? 24.0f : 0.0f;

            const Signal piece (in.begin() + stage * part, in.begin() + (stage + 1) * part);
            const auto result = rig.runMono (piece);
            out.insert (out.end(), result.begin(), result.end());
        }

        // The steepest steps of the clean and of the driven sine, away from the switches.
        const auto latency = rig.engine->getLatencySamples();
        const auto clean = largestStep (out, part / 2, part);
        const auto driven = largestStep (out, part + part / 2, 2 * part);
        ASSERT_GT (driven, 0.0f);

        // A hard switch would jump by up to the difference of the two, about 0.4 here, twenty
        // times those steps; the knob's glide may steepen the driven wave a little on the way.
        for (const auto at : {part, 2 * part})
        {
            const auto transition = largestStep (out, at, at + latency + rig.samples (0.1));
            EXPECT_LT (transition, 1.5f * std::max (clean, driven)) << "switch at " << at;
        }
    }
}

TEST (EngineDrive, EveryModeSaturatesAtAboutTheSameLevel)
{
    struct Case
    {
        const char* name;
        int mode;
        bool even; // lopsided curve: even harmonics too
    };
    const Case cases[] = {
        {"TAPE", 0, true},
        {"TUBE", 1, true},
        {"CRUNCH", 2, false},
        {"FUZZ", 3, true},
        {"FOLD", 4, false},
    };

    for (const auto& c : cases)
    {
        for (const auto drive : {6.0f, 24.0f, 48.0f})
        {
            SCOPED_TRACE (std::string (c.name) + " at " + std::to_string (drive) + " dB");
            Rig rig;
            rig.params.driveMode = c.mode;
            rig.params.drive = drive;
            const auto n = rig.samples (0.5);
            const auto in = knock::test::sine (n, 200.0, rate, 0.1f); // a -20 dBFS hit
            const auto out = rig.runMono (in);
            const auto from = n - 9600;

            // The trim keeps the level within a few dB while the pre-gain rises by up to 48 dB.
            EXPECT_NEAR (rmsDb (out, from, n) - rmsDb (in, from, n), 0.0, 3.0);

            if (drive < 24.0f)
                continue;

            const auto fundamental = toneDb (out, from, n, 200.0, rate);
            EXPECT_GT (toneDb (out, from, n, 600.0, rate) - fundamental, -30.0);

            if (c.even)
                EXPECT_GT (toneDb (out, from, n, 400.0, rate) - fundamental, -60.0);
            else
                EXPECT_LT (toneDb (out, from, n, 400.0, rate) - fundamental, -100.0);
        }
    }
}
