/*
 * A first-order low-pass with one state: setCutoff prewarps the cutoff through tan into t / (1 +
 * t), and processLowPass outputs half a step and moves the state by the whole step.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace knock
{
/** First-order low-pass in topology-preserving form. */
struct OnePole
{
    double coefficient = 0.0;
    double state = 0.0;

    void setCutoff (double cutoffHz, double sampleRate) noexcept
    {
        constexpr double pi = 3.14159265358979323846;
        // The cap at 0.45 of the rate keeps the tan argument below pi / 2, so t stays finite.
        const auto t = std::tan (pi * std::min (cutoffHz, 0.45 * sampleRate) / sampleRate);
        coefficient = t / (1.0 + t);
    }

    double processLowPass (double x) noexcept
    {
        const auto v = (x - state) * coefficient;
        const auto y = state + v;
        state += 2.0 * v;
        return y;
    }

    void reset() noexcept { state = 0.0; }
};
} // namespace knock
