#pragma once

#include <cmath>

namespace knock
{
/** A sine that turns by a fixed angle each step: a rotation of (sine, cosine) in place of a
    library call per sample. Rounding makes it drift very slowly, so its user seeds it afresh from
    the exact angle now and then. */
struct SineRotation
{
    /** The angle (radians) each advance turns by. */
    void setStep (double angle) noexcept
    {
        stepSine = std::sin (angle);
        stepCosine = std::cos (angle);
    }

    /** Starts from this angle exactly. */
    void seed (double angle) noexcept
    {
        sine = std::sin (angle);
        cosine = std::cos (angle);
    }

    void advance() noexcept
    {
        const auto turned = sine * stepCosine + cosine * stepSine;
        cosine = cosine * stepCosine - sine * stepSine;
        sine = turned;
    }

    double sine = 0.0, cosine = 1.0;
    double stepSine = 0.0, stepCosine = 1.0;
};
} // namespace knock
