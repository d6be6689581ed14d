/*
 * Exercises the module pictures in two layers. Plain curve functions for the drive, boom and room
 * tiles and the room envelope are checked at points worked by hand and at edge inputs such as
 * unknown modes and zero decay. The live views DriveWave, BoomView and TailView are then built on
 * a processor and compared with what the engine actually outputs: harmonic levels, pitch and decay
 * rate. Further cases cover their labels, what they choose to draw, and that each view repaints
 * only when one of its watched parameters changes.
 */
#include "editor/panels/ModulePictures.h"

#include "EngineRig.h"
#include "PaintRecorder.h"
#include "PictureRig.h"

#include "editor/Palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace knock
{
namespace
{
// A float pi for the hand-worked curve points.
constexpr float pi = 3.14159265358979f;

// One sample of a tile curve: its label, the mode index, the position x across the tile from 0 to
// 1, and the expected height.
struct CurvePoint
{
    const char* name;
    int mode;
    float x;
    float expected;
};
} // namespace

TEST (ModulePictures, DriveTilesShowEachShaperAtItsPeak)
{
    // Worked by hand from each curve at the tile's drive (TAPE 2.5, CRUNCH 2.2, FUZZ 2.0,
    // FOLD 4.0), divided by the curve's largest output over one cycle.
    const auto crunchLinear = std::asin (0.5f / 2.2f) / (4.0f * pi);
    const CurvePoint cases[] = {
        {"tape crest", 0, 0.125f, 1.0f},
        {"tape trough, flatter: even harmonic", 0, 0.375f, -0.92588f},
        {"tape zero crossing", 0, 0.25f, 0.0f},
        {"crunch flat top", 2, 0.125f, 1.0f},
        {"crunch straight below 0.8", 2, crunchLinear, 0.5f},
        {"fuzz trough held at -0.72 of its top", 3, 0.375f, -0.68879f},
        {"fold crest folded back", 4, 0.125f, -0.77276f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (driveTileCurve (c.mode, c.x), c.expected, 2.0e-4f);
    }
}

TEST (ModulePictures, DriveTileOutsideTheModesDrawsTape)
{
    // Out-of-range modes, including large negatives, must give finite values equal to mode 0 at
    // every sampled x.
    for (const auto mode : {-1, 5, 99, -100000})
    {
        SCOPED_TRACE (mode);
        for (const auto x : {0.0f, 0.1f, 0.125f, 0.375f, 0.9f})
        {
            const auto y = driveTileCurve (mode, x);
            ASSERT_TRUE (std::isfinite (y));
            EXPECT_FLOAT_EQ (y, driveTileCurve (0, x));
        }
    }
}

TEST (ModulePictures, BoomTilesResonateAndSub)
{
    // Mode 0 is resonate and any mode other than 0 behaves as sub, as the case for mode 7 shows.
    const CurvePoint cases[] = {
        {"resonate starts at zero", 0, 0.0f, 0.0f},
        {"resonate first crest", 0, 1.0f / 24.0f, 0.88250f},
        {"resonate six whole cycles", 0, 0.5f, 0.0f},
        {"sub starts at zero", 1, 0.0f, 0.0f},
        {"sub ends 7.2 cycles in", 1, 1.0f, 0.19201f},
        {"any other mode is sub", 7, 1.0f, 0.19201f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (boomTileCurve (c.mode, c.x), c.expected, 1.0e-4f);
    }
}

// One envelope sample: the room type, the time in ms, the pre-delay in ms, the decay in seconds,
// the gate in ms, and the expected level.
struct EnvelopePoint
{
    const char* name;
    int type;
    float timeMs, preMs, decaySeconds, gateMs;
    float expected;
};

TEST (ModulePictures, RoomEnvelopeByType)
{
    // 0.001 is -60 dB and 0.36788 is 1/e; types 0 to 3 are room, studio, gated and reverse.
    const EnvelopePoint cases[] = {
        {"room in the pre-delay", 0, 3.9f, 4.0f, 1.0f, 60.0f, 0.0f},
        {"room halfway through its fade-in", 0, 6.0f, 4.0f, 1.0f, 60.0f, 0.49314f},
        {"room -60 dB after the decay time", 0, 1000.0f, 0.0f, 1.0f, 60.0f, 0.001f},
        {"studio fades in over 10 ms", 1, 5.0f, 0.0f, 1.0f, 60.0f, 0.48689f},
        {"studio decays 1.3 times longer", 1, 1300.0f, 0.0f, 1.0f, 60.0f, 0.001f},
        {"gated fades in over 6 ms", 2, 3.0f, 0.0f, 0.035f, 60.0f, 0.49357f},
        {"gated sinks slowly until the gate", 2, 59.9f, 0.0f, 0.035f, 60.0f, 0.77212f},
        {"gated is 1 when the gate shuts", 2, 60.0f, 0.0f, 0.035f, 60.0f, 1.0f},
        {"gated falls by 1/e in 4 ms", 2, 64.0f, 0.0f, 0.035f, 60.0f, 0.36788f},
        {"reverse swells", 3, 30.0f, 0.0f, 1.0f, 60.0f, 0.32988f},
        {"reverse peaks at the gate", 3, 70.0f, 10.0f, 1.0f, 60.0f, 1.0f},
        {"reverse then falls by 1/e in 4 ms", 3, 74.0f, 10.0f, 1.0f, 60.0f, 0.36788f},
        {"reverse waits for the pre-delay", 3, 9.0f, 10.0f, 1.0f, 60.0f, 0.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (roomEnvelope (c.type, c.timeMs, c.preMs, c.decaySeconds, c.gateMs),
                     c.expected,
                     1.0e-4f);
    }
}

TEST (ModulePictures, RoomAndStudioNeverReachOne)
{
    // Sampled every 0.25 ms up to 200 ms with a short 35 ms decay, room and studio must stay below
    // 1 throughout.
    for (const auto type : {0, 1})
        for (float t = 0.0f; t < 200.0f; t += 0.25f)
            ASSERT_LT (roomEnvelope (type, t, 0.0f, 0.035f, 60.0f), 1.0f) << type << " at " << t;
}

TEST (ModulePictures, RoomEnvelopeHoldsAZeroDecayAtOneMillisecond)
{
    for (const auto decay : {0.0f, -1.0f, -1.0e9f})
    {
        SCOPED_TRACE (decay);
        for (const auto type : {0, 1, 2, 3})
            for (const auto t : {0.0f, 0.5f, 1.0f, 30.0f})
                ASSERT_TRUE (std::isfinite (roomEnvelope (type, t, 0.0f, decay, 60.0f)))
                    << type << " at " << t;

        // A quarter of the fade-in, 60 dB down after 1 ms: 0.25 x 0.001.
        EXPECT_NEAR (roomEnvelope (0, 1.0f, 0.0f, decay, 60.0f), 0.00025f, 1.0e-6f);
    }
}

TEST (ModulePictures, RoomTilesShowTheFirstHundredMilliseconds)
{
    // roomTileCurve maps the first 100 ms onto x 0 to 1, so x 0.64 is 64 ms, and the drawn height
    // stays within -0.9 to 0.9.
    for (const auto type : {0, 1, 2, 3})
    {
        SCOPED_TRACE (type);
        EXPECT_FLOAT_EQ (roomTileCurve (type, 0.0f), -0.9f); // the 4 ms pre-delay
        for (float x = 0.0f; x <= 1.0f; x += 0.01f)
        {
            const auto y = roomTileCurve (type, x);
            ASSERT_GE (y, -0.9f);
            ASSERT_LE (y, 0.9f);
        }
    }

    // REVERSE reaches its top at 64 ms: the pre-delay plus the 60 ms gate.
    EXPECT_NEAR (roomTileCurve (3, 0.64f), 0.9f, 1.0e-4f);
    EXPECT_NEAR (roomTileCurve (3, 0.34f), -0.30622f, 1.0e-4f);
}

// ---------------------------------------------------------------------------------------------
// The live pictures

namespace
{
using PicturesTest = test::PictureRig;
using test::setParameter;

/** Amplitude in dB of harmonic k of the picture's two-cycle wave. */
double waveHarmonicDb (const std::array<float, DriveWave::numPoints>& wave, int k)
{
    double re = 0.0, im = 0.0;
    for (int i = 0; i < 240; ++i)
    {
        const auto phase = 2.0 * 3.14159265358979323846 * 2 * k * i / 240.0;
        re += wave[static_cast<size_t> (i)] * std::cos (phase);
        im += wave[static_cast<size_t> (i)] * std::sin (phase);
    }
    return 20.0 * std::log10 (std::max (2.0 * std::sqrt (re * re + im * im) / 240.0, 1.0e-15));
}
} // namespace

TEST_F (PicturesTest, DriveWaveHasTheHarmonicsOfTheDriveStage)
{
    const auto toneHz = 100.0;
    const auto length = 24000;
    // A 100 Hz sine at 0.35 over 24000 samples; the last 4800 are measured, so the stage has
    // settled by then.
    std::vector<float> sine (static_cast<size_t> (length));
    for (int i = 0; i < length; ++i)
        sine[static_cast<size_t> (i)] =
            0.35f *
            static_cast<float> (std::sin (2.0 * 3.14159265358979323846 * toneHz * i / rate));

    struct Case
    {
        const char* name;
        float mode, driveDb, mixPercent;
    };
    const Case cases[] = {{"tape", 0, 12, 100},
                          {"tube", 1, 18, 100},
                          {"crunch", 2, 9, 100},
                          {"fuzz", 3, 12, 100},
                          {"fold", 4, 12, 100},
                          {"fuzz half mixed", 3, 24, 50},
                          {"tape blended in below 3 dB", 0, 1.5f, 100}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Prepared again for each case before the drive module is soloed and set.
        processor.prepareToPlay (rate, block);
        soloModule (ParamIds::driveOn);
        setParameter (processor, ParamIds::driveMode, c.mode);
        setParameter (processor, ParamIds::drive, c.driveDb);
        setParameter (processor, ParamIds::driveMix, c.mixPercent);

        DriveWave view (processor);
        view.tick();
        // The wave with the drive stage applied, read after one tick has taken in the new
        // settings.
        const auto wave = view.wave (true);
        const auto out = process (sine);

        for (int k = 1; k <= 3; ++k)
        {
            SCOPED_TRACE (k);
            const auto drawn = waveHarmonicDb (wave, k);
            const auto heard = test::toneDb (out, length - 4800, length, k * toneHz, rate);
            // Harmonics far below the fundamental are lost in the picture's sampling.
            if (k == 1 || drawn > waveHarmonicDb (wave, 1) - 50.0)
            {
                // The fundamental must match within 0.1 dB and the harmonics within 0.5 dB.
                EXPECT_NEAR (drawn, heard, k == 1 ? 0.1 : 0.5);
            }
        }
    }
}

TEST_F (PicturesTest, DriveWaveOffOrAtZeroDriveIsTheCleanWave)
{
    setParameter (processor, ParamIds::driveMode, 3.0f);
    DriveWave view (processor);

    // Drive off at 24 dB, and drive on at 0 dB, must both draw the same wave as wave (false).
    for (const auto& [on, driveDb] : {std::pair<float, float> {0.0f, 24.0f}, {1.0f, 0.0f}})
    {
        setParameter (processor, ParamIds::driveOn, on);
        setParameter (processor, ParamIds::drive, driveDb);
        view.tick();
        EXPECT_EQ (view.wave (true), view.wave (false));
    }

    setParameter (processor, ParamIds::driveOn, 1.0f);
    setParameter (processor, ParamIds::drive, 24.0f);
    view.tick();
    // Only on and driven does the wave differ.
    EXPECT_NE (view.wave (true), view.wave (false));
}

TEST_F (PicturesTest, BoomViewShowsTheSpanAndTheSnappedNote)
{
    BoomView view (processor);
    view.tick();
    // 40 % decay is 0.22 s, shown over at least 300 ms.
    EXPECT_EQ (view.label(), "300 ms");

    struct Case
    {
        float freq, snap, decay;
        float shownHz;
        const char* label;
    };
    const Case cases[] = {
        {56.6f, 1.0f, 40.0f, 55.0f, "300 ms"},     // A1
        {56.7f, 1.0f, 40.0f, 58.2705f, "300 ms"},  // one semitone up
        {56.7f, 0.0f, 40.0f, 56.7f, "300 ms"},     // unsnapped
        {250.0f, 0.0f, 100.0f, 250.0f, "2300 ms"}, // 2 s x 1.15
        {100.0f, 0.0f, 80.0f, 100.0f, "1100 ms"},  // 0.05 x 40^0.8 = 0.956 s, x 1.15
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        setParameter (processor, ParamIds::boomFreq, c.freq);
        setParameter (processor, ParamIds::boomSnap, c.snap);
        setParameter (processor, ParamIds::boomDecay, c.decay);
        view.tick();
        EXPECT_NEAR (view.shownFrequency(), c.shownHz, 0.01f);
        EXPECT_EQ (view.label(), c.label);
    }
}

TEST_F (PicturesTest, BoomViewHasThePitchAndDecayOfTheBoom)
{
    soloModule (ParamIds::boomOn);
    setParameter (processor, ParamIds::boom, 80.0f);
    setParameter (processor, ParamIds::boomMode, 1.0f); // SUB: a generated tone
    setParameter (processor, ParamIds::boomFreq, 56.7f);
    setParameter (processor, ParamIds::boomSnap, 1.0f);
    setParameter (processor, ParamIds::boomDecay, 60.0f);

    BoomView view (processor);
    view.tick();

    // One kick at 0.1 s, then silence: what follows is the boom's tail alone.
    const auto length = static_cast<int> (1.2 * rate);
    std::vector<float> kick (static_cast<size_t> (length), 0.0f);
    for (int i = 0; i < 2400; ++i)
        kick[static_cast<size_t> (4800 + i)] =
            0.8f * std::exp (-i / 600.0f) *
            static_cast<float> (std::sin (2.0 * 3.14159265358979323846 * 60.0 * i / rate));
    const auto out = process (kick);

    // Counted over 0.8 s, the zero crossings give the pitch to about 0.6 Hz: the unsnapped
    // 56.7 Hz would be told apart.
    const auto from = static_cast<int> (0.3 * rate), to = static_cast<int> (1.1 * rate);
    int crossings = 0;
    for (int i = from + 1; i < to; ++i)
        crossings +=
            (out[static_cast<size_t> (i - 1)] < 0.0f) != (out[static_cast<size_t> (i)] < 0.0f);
    EXPECT_NEAR (crossings / 2.0 / 0.8, view.shownFrequency(), 0.7);
    EXPECT_NEAR (view.shownFrequency(), 58.27f, 0.01f);

    // The picture falls 60 dB over its decay time; so does the tone.
    const auto windowLength = static_cast<int> (0.1 * rate);
    const auto early = test::rmsDb (out, from, from + windowLength);
    const auto late = test::rmsDb (out, from + 3 * windowLength, from + 4 * windowLength);
    EXPECT_NEAR (late - early, -60.0 * 0.3 / view.decaySeconds(), 1.0);
}

TEST_F (PicturesTest, BoomViewDrawsCyclesOnlyWhenTheyAreFarEnoughApart)
{
    BoomView view (processor);
    const auto opaque = accentColour (4);
    // A faint, partly transparent copy of the accent colour.
    const auto faint = opaque.withAlpha (static_cast<juce::uint8> (0x59));

    struct Case
    {
        float freq, decay;
        int width;
        bool waves;
    };
    // 250 Hz over 2.3 s is 575 cycles: more than 5 px each needs over 2883 px.
    const Case cases[] = {{250.0f, 100.0f, 400, false},
                          {250.0f, 100.0f, 2883, false},
                          {250.0f, 100.0f, 2884, true},
                          {30.0f, 0.0f, 400, true}}; // 9 cycles in 300 ms

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        setParameter (processor, ParamIds::boomFreq, c.freq);
        setParameter (processor, ParamIds::boomDecay, c.decay);
        view.tick();
        view.setSize (c.width, 80);
        const auto record = test::recordPaint (view);
        // The opaque colour appears only when the cycles are drawn, while the faint colour appears
        // in every case.
        EXPECT_EQ (record.used (opaque), c.waves);
        EXPECT_TRUE (record.used (faint));
    }
}

TEST_F (PicturesTest, TailViewSpansTheRoomAndLabelsIt)
{
    TailView view (processor);

    struct Case
    {
        const char* name;
        float type, decay, pre, gate;
        const char* label;
    };
    // The label is clamped between 300 ms and 6 s, as the last two cases show.
    const Case cases[] = {
        // The defaults per room type: decay 0.6 s, pre-delay 4 ms, gate 260 ms.
        {"room by default", 0, 0.6f, 4, 260, "664 ms"},
        {"studio by default", 1, 0.6f, 4, 260, "862 ms"},
        {"gated by default", 2, 0.6f, 4, 260, "356 ms"},
        {"reverse by default", 3, 0.6f, 4, 260, "356 ms"},
        {"long room", 0, 5, 80, 260, "5.6 s"},
        {"long studio, held at 6 s", 1, 5, 80, 260, "6.0 s"},
        {"short gate, held at 300 ms", 2, 5, 0, 40, "300 ms"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setParameter (processor, ParamIds::roomMode, c.type);
        setParameter (processor, ParamIds::roomDecay, c.decay);
        setParameter (processor, ParamIds::roomPre, c.pre);
        setParameter (processor, ParamIds::roomGate, c.gate);
        view.tick();
        EXPECT_EQ (view.label(), c.label);
    }
}

TEST_F (PicturesTest, ViewsRepaintOnlyWhenAWatchedSettingChanges)
{
    struct Case
    {
        const char* name;
        // make builds a fresh view for each case; watched pairs each parameter with a value that
        // differs from its default.
        std::function<std::unique_ptr<Live>()> make;
        std::vector<std::pair<const juce::String*, float>> watched;
    };
    const Case cases[] = {
        {"drive",
         [this] { return std::make_unique<DriveWave> (processor); },
         {{&ParamIds::drive, 10.0f},
          {&ParamIds::driveMode, 2.0f},
          {&ParamIds::driveMix, 50.0f},
          {&ParamIds::driveOn, 0.0f}}},
        {"boom",
         [this] { return std::make_unique<BoomView> (processor); },
         {{&ParamIds::boomFreq, 80.0f},
          {&ParamIds::boomDecay, 70.0f},
          {&ParamIds::boomMode, 1.0f},
          {&ParamIds::boomSnap, 1.0f},
          {&ParamIds::boom, 40.0f}}},
        {"room",
         [this] { return std::make_unique<TailView> (processor); },
         {{&ParamIds::roomMode, 2.0f},
          {&ParamIds::roomPre, 20.0f},
          {&ParamIds::roomDecay, 2.0f},
          {&ParamIds::roomGate, 100.0f}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto view = c.make();
        view->setSize (200, 80);
        auto& counter = test::countRepaints (*view);

        // A second tick with nothing changed, then changes to three parameters that no view here
        // watches, must still leave exactly one repaint.
        view->tick(); // the first tick always draws
        view->tick();
        setParameter (processor, ParamIds::glue, 33.0f);
        setParameter (processor, ParamIds::roomTone, 20.0f);
        setParameter (processor, ParamIds::driveDamp, 8000.0f);
        view->tick();
        EXPECT_EQ (counter.count, 1);

        for (const auto& [id, value] : c.watched)
        {
            SCOPED_TRACE (id->toStdString());
            setParameter (processor, *id, value);
            // Two ticks per change, so a view that kept repainting after a change would be counted
            // twice; each watched change must add exactly one repaint.
            view->tick();
            view->tick();
        }
        EXPECT_EQ (counter.count, 1 + static_cast<int> (c.watched.size()));
    }
}
} // namespace knock
