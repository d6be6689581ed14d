#pragma once

#include "dsp/Smoother.h"

#include <algorithm>

namespace knock
{
/** Steps a smoother count times toward target and writes each step's value into values, so that a
    block can be worked in passes. A smoother that a step would leave where it is has settled for
    good (every later step gives the same value), so its steps are that one value. */
inline void smootherRamp (Smoother& smoother, float target, float* values, int count) noexcept
{
    auto probe = smoother;

    if (probe.step (target) == smoother.value)
    {
        std::fill (values, values + count, smoother.value);
        return;
    }

    for (int i = 0; i < count; ++i)
        values[i] = smoother.step (target);
}
} // namespace knock
