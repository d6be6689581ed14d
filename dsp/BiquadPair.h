#pragma once

#include "dsp/Biquad.h"

#include <xsimd/xsimd.hpp>

#include <array>

namespace knock
{
/** Two sections side by side in the two lanes of one register, each lane with the arithmetic of
    Biquad::process, so that each gives what its section alone would. Works on copies of the
    sections' coefficients and state; store hands the state back. */
struct BiquadPair
{
    using Lanes = xsimd::make_sized_batch_t<double, 2>;

    BiquadPair (const Biquad& a, const Biquad& b) noexcept
        : b0 ({a.b0, b.b0})
        , b1 ({a.b1, b.b1})
        , b2 ({a.b2, b.b2})
        , a1 ({a.a1, b.a1})
        , a2 ({a.a2, b.a2})
        , z1 ({a.z1, b.z1})
        , z2 ({a.z2, b.z2})
    {
    }

    explicit BiquadPair (const std::array<Biquad, 2>& s) noexcept : BiquadPair (s[0], s[1]) {}

    Lanes process (Lanes x) noexcept
    {
        const auto y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    /** In place over interleaved frames: the first section's samples at even indices, the
        second's at odd ones. */
    void process (double* frames, int numFrames) noexcept
    {
        // A local copy keeps the state in registers: the stores below could alias members.
        auto pair = *this;

        for (int k = 0; k < numFrames; ++k)
            pair.process (Lanes::load_unaligned (frames + 2 * k)).store_unaligned (frames + 2 * k);

        z1 = pair.z1;
        z2 = pair.z2;
    }

    void store (Biquad& a, Biquad& b) const noexcept
    {
        a.z1 = z1.get (0);
        b.z1 = z1.get (1);
        a.z2 = z2.get (0);
        b.z2 = z2.get (1);
    }

    void store (std::array<Biquad, 2>& s) const noexcept { store (s[0], s[1]); }

    Lanes b0, b1, b2, a1, a2, z1, z2;
};
} // namespace knock
