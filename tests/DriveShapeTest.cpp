/*
 * Checks the drive waveshapers mode by mode: worked values of each curve, which curves are odd and
 * which are lopsided, crunch's smooth joins, the tape fallback for unknown modes, the
 * drive-dependent trim table and the pre-gain lookup. The last test runs driveShapeBlock and the
 * scalar driveShape over about a million evenly spaced float inputs per range. It measures both
 * against the same curves recomputed in double, with the error taken relative to the reference or
 * to a floor where the curve nears zero.
 */
#include "dsp/DriveShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace
{
// The mode numbers as driveShape, driveTrim and drivePreGainAt take them.
enum Mode
{
    tape = 0,
    tube = 1,
    crunch = 2,
    fuzz = 3,
    fold = 4
};
} // namespace

TEST (DriveShape, CurvesGiveTheirWorkedValues)
{
    struct Case
    {
        const char* name;
        int mode;
        float x, y;
    };
    const Case cases[] = {
        { "tape 0", tape, 0.0f, 0.0f },
        // a = 2^0.4 = 1.319508, x / a = 0.757858, + 0.04 x 0.574349
        { "tape 1", tape, 1.0f, 0.780832f },
        { "tape -1", tape, -1.0f, -0.734884f },
        // a = (0.176777 + 1)^0.4 = 1.067278, x / a = 0.468481, + 0.04 x 0.219475
        { "tape 0.5", tape, 0.5f, 0.477260f },
        { "tube 0", tube, 0.0f, 0.0f },
        // (tanh 1.35 - tanh 0.35) / (1 - tanh^2 0.35) x 0.78
        //   = (0.874053 - 0.336376) / 0.886851 x 0.78
        { "tube 1", tube, 1.0f, 0.472896f },
        // (tanh -0.65 - tanh 0.35) ... = (-0.571670 - 0.336376) / 0.886851 x 0.78
        { "tube -1", tube, -1.0f, -0.798640f },
        // Saturated: 0.78 / (1 + tanh 0.35) and -0.78 / (1 - tanh 0.35)
        { "tube +limit", tube, 20.0f, 0.583668f },
        { "tube -limit", tube, -20.0f, -1.175364f },
        { "crunch linear part", crunch, 0.5f, 0.5f },
        { "crunch -0.5", crunch, -0.5f, -0.5f },
        { "crunch at 0.8", crunch, 0.8f, 0.8f },
        { "crunch 1.0: 0.2 + 0.8 - 1.25 x 0.04", crunch, 1.0f, 0.95f },
        { "crunch -1.0", crunch, -1.0f, -0.95f },
        { "crunch at 1.2: 0.4 + 0.8 - 0.2", crunch, 1.2f, 1.0f },
        { "crunch 2.0", crunch, 2.0f, 1.0f },
        { "crunch -7", crunch, -7.0f, -1.0f },
        { "fuzz 0", fuzz, 0.0f, 0.0f },
        { "fuzz 0.4: 1 - e^-1", fuzz, 0.4f, 0.632121f },
        { "fuzz -0.4: -0.72 (1 - e^-0.6)", fuzz, -0.4f, -0.324856f },
        { "fuzz +limit", fuzz, 50.0f, 1.0f },
        { "fuzz -limit", fuzz, -50.0f, -0.72f },
        { "fold 0", fold, 0.0f, 0.0f },
        { "fold 1: 0.9 sin 1.35", fold, 1.0f, 0.878151f },
        { "fold crest at pi / 2.7", fold, 1.1635528f, 0.9f },
        { "fold 2 folds back: 0.9 sin 2.7", fold, 2.0f, 0.384642f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // An absolute tolerance of 2e-6 on each float result.
        EXPECT_NEAR (knock::driveShape (c.mode, c.x), c.y, 2.0e-6f);
    }
}

TEST (DriveShape, CrunchAndFoldAreOdd)
{
    for (const auto mode : { crunch, fold })
    {
        SCOPED_TRACE ("mode " + std::to_string (mode));
        // 301 points from 0 to 3 in steps of 0.01, mirrored through zero.
        for (int i = 0; i <= 300; ++i)
        {
            const auto x = static_cast<float> (i) * 0.01f;
            EXPECT_FLOAT_EQ (knock::driveShape (mode, -x), -knock::driveShape (mode, x))
                << "x = " << x;
        }
    }
}

TEST (DriveShape, TapeTubeAndFuzzAreLopsided)
{
    // Tape adds a small even part; tube and fuzz give more on one side than the other.
    EXPECT_GT (knock::driveShape (tape, 1.0f) + knock::driveShape (tape, -1.0f), 0.04f);
    EXPECT_LT (knock::driveShape (tube, 1.0f) + knock::driveShape (tube, -1.0f), -0.3f);
    EXPECT_GT (knock::driveShape (fuzz, 1.0f) + knock::driveShape (fuzz, -1.0f), 0.3f);
}

TEST (DriveShape, CrunchJoinsItsSegmentsSmoothly)
{
    for (const auto edge : { 0.8f, 1.2f })
    {
        SCOPED_TRACE (edge);
        // A central difference over 2e-4 either side of each join.
        const auto below = knock::driveShape (crunch, edge - 1.0e-4f);
        const auto above = knock::driveShape (crunch, edge + 1.0e-4f);
        // Crunch is linear up to 0.8, where the slope is 1, and flat from 1.2, where the slope is
        // 0; the parabola between them must meet both.
        const auto expectedSlope = edge < 1.0f ? 1.0f : 0.0f;
        EXPECT_NEAR ((above - below) / 2.0e-4f, expectedSlope, 0.01f);
    }
}

TEST (DriveShape, UnknownModesUseTape)
{
    // Modes outside 0 to 4 must give bit-identical tape output.
    for (const auto mode : { -1, 5, 99 })
    {
        SCOPED_TRACE (mode);
        for (const auto x : { -2.0f, -0.3f, 0.7f, 3.0f })
            EXPECT_EQ (knock::driveShape (mode, x), knock::driveShape (tape, x));
    }
}

TEST (DriveShape, TrimInterpolatesTheGridAndHoldsTheEnds)
{
    struct Case
    {
        const char* name;
        int mode;
        float driveDb, trim;
    };
    // Steps between the listed values imply a 6 dB grid: 3 dB is halfway from 0 to 6, and 14 dB is
    // a third of the way from 12 to 18. Drives past the last grid point, below 0 or NaN hold the
    // end values, and modes outside the table read its end rows.
    const Case cases[] = {
        { "tape 0 dB", tape, 0.0f, 0.524f },
        { "tape 3 dB: halfway 0.524 to 0.38", tape, 3.0f, 0.452f },
        { "tube 6 dB on the grid", tube, 6.0f, 0.518f },
        { "crunch 14 dB: 0.21 + (0.13 - 0.21) / 3", crunch, 14.0f, 0.183333f },
        { "fuzz 45 dB: halfway 0.096 to 0.093", fuzz, 45.0f, 0.0945f },
        { "fold 48 dB", fold, 48.0f, 0.142f },
        { "fold beyond 48 dB", fold, 60.0f, 0.142f },
        { "fold 42 dB, rising again", fold, 42.0f, 0.136f },
        { "negative drive holds 0 dB", crunch, -6.0f, 0.575f },
        { "mode below the table", -1, 0.0f, 0.524f },
        { "mode above the table", 7, 0.0f, 0.503f },
        { "NaN drive holds 0 dB", tube, std::numeric_limits<float>::quiet_NaN(), 0.719f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (knock::driveTrim (c.mode, c.driveDb), c.trim, 1.0e-6f);
    }
}

TEST (DriveShape, PreGainLookupLimitsTheMode)
{
    // Out-of-range modes are held to the table's ends: -1 reads the first entry, 1.4, and 9 reads
    // the last, 1.2.
    EXPECT_FLOAT_EQ (knock::drivePreGainAt (-1), 1.4f);
    EXPECT_FLOAT_EQ (knock::drivePreGainAt (fuzz), 1.0f);
    EXPECT_FLOAT_EQ (knock::drivePreGainAt (9), 1.2f);
}

namespace
{
// The curves in double from the same float input; the argument of FOLD's sine is the curve's own
// float product, so that only the sine itself is measured.
double tapeInDouble (double x)
{
    // The magnitude is soft-limited by (|x|^2.5 + 1)^0.4, and the small u squared term then tilts
    // both sides upward.
    const auto u = x / std::pow (std::pow (std::abs (x), 2.5) + 1.0, 0.4);
    return u + 0.04 * u * u;
}

double tubeInDouble (double x)
{
    const auto bias = std::tanh (0.35);
    // Subtracting tanh 0.35 makes the curve pass through zero, and dividing by 1 - tanh^2 0.35,
    // the slope of tanh at 0.35, leaves a slope of 0.78 at zero.
    return (std::tanh (x + 0.35) - bias) / (1.0 - bias * bias) * 0.78;
}

double crunchInDouble (double x)
{
    const auto magnitude = std::abs (x);
    const auto sign = x < 0.0 ? -1.0 : 1.0;
    const auto a = magnitude - 0.8;
    // Between 0.8 and 1.2 the value is a + 0.8 - 1.25 a^2 with a = |x| - 0.8. Its slope, 1 - 2.5a,
    // falls from 1 to 0, and at a = 0.4 it reaches 0.4 + 0.8 - 0.2 = 1.
    return magnitude < 0.8 ? x : magnitude > 1.2 ? sign : sign * (a + 0.8 - 1.25 * a * a);
}

double fuzzInDouble (double x)
{
    const auto u = 2.5 * x;
    // The positive side rises toward 1 with slope 2.5 at zero. The negative side approaches -0.72
    // with slope 0.72 x 0.6 x 2.5 = 1.08.
    return u >= 0.0 ? 1.0 - std::exp (-u) : -0.72 * (1.0 - std::exp (0.6 * u));
}

double foldInDouble (double x)
{
    return 0.9 * std::sin (static_cast<double> (1.35f * static_cast<float> (x)));
}
} // namespace

TEST (DriveShape, BlockCurvesAgreeWithTheCurvesInDouble)
{
    // Inputs far past anything 48 dB of drive makes of a hot bus, and densely near the bends.
    struct Case
    {
        const char* name;
        int mode;
        double (*reference) (double);
        double lo, hi;
        // Error relative to max (|reference|, floor): floor 1 measures against full scale where a
        // curve cancels to near zero (a tanh or exp taken from a constant, a sine's zeros).
        double floor;
    };
    const Case cases[] = {
        {"tape", tape, tapeInDouble, -1000.0, 1000.0, 1.0e-30},
        {"tape near 0", tape, tapeInDouble, -4.0, 4.0, 1.0e-30},
        {"tube", tube, tubeInDouble, -1000.0, 1000.0, 1.0},
        {"tube near 0", tube, tubeInDouble, -4.0, 4.0, 1.0},
        {"crunch", crunch, crunchInDouble, -4.0, 4.0, 1.0e-30},
        {"fuzz", fuzz, fuzzInDouble, -1000.0, 1000.0, 1.0},
        {"fuzz near 0", fuzz, fuzzInDouble, -4.0, 4.0, 1.0},
        {"fold", fold, foldInDouble, -1000.0, 1000.0, 1.0},
        {"fold near 0", fold, foldInDouble, -4.0, 4.0, 1.0},
    };

    for (const auto& c : cases)
    {
        // A length that leaves a ragged tail after the whole vectors.
        constexpr int count = 1'000'003;
        std::vector<float> x (count);
        for (int i = 0; i < count; ++i)
            x[static_cast<size_t> (i)] =
                static_cast<float> (c.lo + (c.hi - c.lo) * i / static_cast<double> (count - 1));
        auto y = x;
        // The block version rewrites the copy in place, which leaves x as the input for the
        // references.
        knock::driveShapeBlock (c.mode, y.data(), count);

        double worst = 0.0, worstOfCurve = 0.0;
        for (size_t i = 0; i < x.size(); ++i)
        {
            const auto r = c.reference (static_cast<double> (x[i]));
            // With floor 1e-30 this is a plain relative error; with floor 1 an error near a zero
            // crossing counts against full scale.
            const auto scale = std::max (std::abs (r), c.floor);
            worst = std::max (worst, std::abs (y[i] - r) / scale);
            worstOfCurve =
                std::max (worstOfCurve, std::abs (knock::driveShape (c.mode, x[i]) - r) / scale);
        }

        // Prints both worst errors so they can be compared from run to run, even when the test
        // passes.
        std::printf ("%-12s worst error %.3g (driveShape %.3g)\n", c.name, worst, worstOfCurve);
        EXPECT_LE (worst, 1.0e-6) << c.name;
        EXPECT_LE (worstOfCurve, 1.0e-6) << c.name;
    }
}
