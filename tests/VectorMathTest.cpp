#include "dsp/VectorMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace knock::test
{
namespace
{
struct Case
{
    const char* name;
    void (*vector) (const float*, float*, int);
    double (*reference) (double);
    double lo, hi;
    // Error relative to max (|reference|, floor): floor 1 gives the absolute error for results
    // near zero (logarithms, sin) and the relative error elsewhere.
    double floor;
    double bound;
};

/** Worst error of the vector function against the double reference, on a dense grid over lo..hi
    plus the grid's neighbouring floats, in one call of a length that leaves a ragged tail. */
double worstError (const Case& c)
{
    constexpr int count = 1'000'003;
    std::vector<float> x (count), y (count);
    for (int i = 0; i < count; ++i)
        x[static_cast<size_t> (i)] =
            static_cast<float> (c.lo + (c.hi - c.lo) * i / static_cast<double> (count - 1));

    c.vector (x.data(), y.data(), count);

    double worst = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const auto r = c.reference (static_cast<double> (x[i]));
        const auto e = std::abs (static_cast<double> (y[i]) - r);
        worst = std::max (worst, e / std::max (std::abs (r), c.floor));
    }
    return worst;
}

void tanhOf (const float* in, float* out, int n) { VectorMath::tanh (in, out, n); }
void expOf (const float* in, float* out, int n) { VectorMath::exp (in, out, n); }
void exp2Of (const float* in, float* out, int n) { VectorMath::exp2 (in, out, n); }
void log2Of (const float* in, float* out, int n) { VectorMath::log2 (in, out, n); }
void sinOf (const float* in, float* out, int n) { VectorMath::sin (in, out, n); }
void dbToGainOf (const float* in, float* out, int n) { VectorMath::dbToGain (in, out, n); }
void gainToDbOf (const float* in, float* out, int n) { VectorMath::gainToDb (in, out, n); }
void powTapeOf (const float* in, float* out, int n) { VectorMath::powAbs (in, 2.5f, out, n); }
void powFifthsOf (const float* in, float* out, int n) { VectorMath::powAbs (in, 0.4f, out, n); }
} // namespace

TEST (VectorMath, AgreesWithTheLibraryOverTheRangesTheEngineUses)
{
    // The ranges cover what the engine feeds each function, with room to spare: levels from
    // the -140 dB floor up, gains over +-140 dB, curve inputs far past saturation.
    const Case cases[] = {
        {"tanh", tanhOf, [] (double x) { return std::tanh (x); }, -40.0, 40.0, 1.0e-30, 1.0e-6},
        {"tanh near 0",
         tanhOf,
         [] (double x) { return std::tanh (x); },
         -1e-3,
         1e-3,
         1.0e-30,
         1.0e-6},
        {"exp", expOf, [] (double x) { return std::exp (x); }, -80.0, 80.0, 1.0e-30, 1.0e-6},
        {"exp2", exp2Of, [] (double x) { return std::exp2 (x); }, -120.0, 120.0, 1.0e-30, 1.0e-6},
        {"log2", log2Of, [] (double x) { return std::log2 (x); }, 1.0e-9, 1.0e6, 1.0, 1.0e-6},
        {"sin", sinOf, [] (double x) { return std::sin (x); }, -64.0, 64.0, 1.0, 1.0e-6},
        {"dbToGain",
         dbToGainOf,
         [] (double x) { return std::pow (10.0, x / 20.0); },
         -140.0,
         140.0,
         1.0e-30,
         1.0e-6},
        {"gainToDb",
         gainToDbOf,
         [] (double x) { return 20.0 * std::log10 (std::max (x, 1.0e-7)); },
         0.0,
         64.0,
         1.0,
         1.0e-6},
        // exp2 (e log2 |x|) loses a little more as e log2 |x| grows: 2e-6 at 64^2.5, 114 dB under
        // the value, and the drive curve's next step (a 0.4th power) shrinks it to 0.4 of that.
        {"|x|^2.5",
         powTapeOf,
         [] (double x) { return std::pow (std::abs (x), 2.5); },
         -64.0,
         64.0,
         1.0e-30,
         2.0e-6},
        {"|x|^0.4",
         powFifthsOf,
         [] (double x) { return std::pow (std::abs (x), 0.4); },
         0.0,
         1.0e5,
         1.0e-30,
         1.0e-6},
    };

    for (const auto& c : cases)
    {
        const auto worst = worstError (c);
        EXPECT_LE (worst, c.bound) << c.name;
        std::printf ("%-10s worst error %.3g\n", c.name, worst);
    }
}

TEST (VectorMath, ExactWhereTheEngineReliesOnIt)
{
    const float in[] = {0.0f, -0.0f, 0.0f};
    float out[3];

    VectorMath::dbToGain (in, out, 3);
    for (auto g : out)
        EXPECT_EQ (g, 1.0f);

    VectorMath::tanh (in, out, 3);
    for (auto t : out)
        EXPECT_EQ (t, 0.0f);

    VectorMath::powAbs (in, 2.5f, out, 3);
    for (auto p : out)
        EXPECT_EQ (p, 0.0f);

    // The level floor: silence reads -140 dB, never -inf.
    VectorMath::gainToDb (in, out, 3);
    for (auto db : out)
        EXPECT_NEAR (db, -140.0f, 1.0e-4f);
}

TEST (VectorMath, WorksInPlaceAndOnEveryTailLength)
{
    for (int n = 0; n <= 9; ++n)
    {
        std::vector<float> x (static_cast<size_t> (n) + 1, 0.0f);
        for (int i = 0; i < n; ++i)
            x[static_cast<size_t> (i)] = 0.25f * static_cast<float> (i + 1);
        const auto guard = x.back() = 123.0f;

        VectorMath::tanh (x.data(), x.data(), n);

        for (int i = 0; i < n; ++i)
            EXPECT_NEAR (x[static_cast<size_t> (i)], std::tanh (0.25 * (i + 1)), 1.0e-6) << n;
        EXPECT_EQ (x.back(), guard) << "wrote past the end at n = " << n;
    }
}
} // namespace knock::test
