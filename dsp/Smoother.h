#pragma once

namespace knock
{
/** Exponential parameter smoother: value moves a fixed share of the way to its target each sample. */
struct Smoother
{
    float value = 0.0f;
    float coefficient = 0.01f;

    float step (float target) noexcept
    {
        value += (target - value) * coefficient;
        return value;
    }
};
} // namespace knock
