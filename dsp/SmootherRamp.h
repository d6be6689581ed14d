#pragma once

#include "dsp/Smoother.h"

namespace knock
{
/** Steps a smoother count times toward target and writes each step's value into values, so that a
    block can be worked in passes: Smoother::run, which fills settled steps without stepping. */
inline void smootherRamp (Smoother& smoother, float target, float* values, int count) noexcept
{
    smoother.run (target, values, count);
}
} // namespace knock
