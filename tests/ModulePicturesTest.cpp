#include "editor/panels/ModulePictures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace knock
{
namespace
{
constexpr float pi = 3.14159265358979f;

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

struct EnvelopePoint
{
    const char* name;
    int type;
    float timeMs, preMs, decaySeconds, gateMs;
    float expected;
};

TEST (ModulePictures, RoomEnvelopeByType)
{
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
} // namespace knock
