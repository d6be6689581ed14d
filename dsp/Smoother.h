#pragma once

#include <algorithm>

namespace knock
{
/** Exponential parameter smoother: value moves a fixed share of the way to its target each sample.
 */
struct Smoother
{
    float value = 0.0f;
    float coefficient = 0.01f;

    float step (float target) noexcept
    {
        value += (target - value) * coefficient;
        return value;
    }

    /** True when every further step towards target returns the same value: a step that leaves
        value where it is will leave it there for good. */
    bool settledAt (float target) const noexcept { return Smoother (*this).step (target) == value; }

    /** numSamples steps towards target, their values into out, so that a block can be worked in
        passes. Returns whether it had settled: every value the same, left as it was. */
    bool run (float target, float* out, int numSamples) noexcept
    {
        if (settledAt (target))
        {
            std::fill (out, out + numSamples, step (target));
            return true;
        }

        for (int k = 0; k < numSamples; ++k)
            out[k] = step (target);
        return false;
    }
};
} // namespace knock
