#include "dsp/SineRotation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace knock::test
{
TEST (SineRotation, StaysOnTheExactSineBetweenSeeds)
{
    // The room's modulation: four sines at 0.37 Hz times 1, 1.62, 2.24 and 2.86, seeded afresh
    // every 1024 samples. Here they run a hundred times longer than that without a seed, from
    // starting angles all round the circle, at the slowest and fastest rates the plug-in runs.
    constexpr double twoPi = 6.283185307179586476925;
    constexpr int steps = 102'400;
    double worst = 0.0;

    for (const double sampleRate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0})
        for (const double multiple : {1.0, 1.62, 2.24, 2.86})
            for (const double start : {0.0, 0.7, 2.0, 3.9, 5.5})
            {
                const auto step = twoPi * multiple * 0.37 / sampleRate;
                SineRotation rotation;
                rotation.setStep (step);
                rotation.seed (start);

                for (int k = 1; k <= steps; ++k)
                {
                    rotation.advance();
                    const auto exact = std::sin (start + static_cast<double> (k) * step);
                    worst = std::max (worst, std::abs (rotation.sine - exact));
                }
            }

    // The reverb scales the sine by a few samples of delay: 1e-9 of a sample is far below
    // anything the interpolation can show.
    EXPECT_LT (worst, 1.0e-9);
    std::printf ("rotation worst error over %d steps: %.3g\n", steps, worst);
}

TEST (SineRotation, SeedsExactly)
{
    SineRotation rotation;
    rotation.setStep (0.01);
    for (int k = 0; k < 5000; ++k)
        rotation.advance();

    rotation.seed (1.25);
    EXPECT_EQ (rotation.sine, std::sin (1.25));
    EXPECT_EQ (rotation.cosine, std::cos (1.25));
}
} // namespace knock::test
