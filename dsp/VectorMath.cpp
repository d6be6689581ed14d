/*
 * Applies one math function elementwise to a float array by handing a single xsimd batch
 * expression to forEachBatch. forEachBatch walks the array in full batches and finishes any tail
 * in a zero-padded scratch batch. The functions keep no state between calls.
 */
#include "dsp/VectorMath.h"

#include <xsimd/xsimd.hpp>

namespace knock::VectorMath
{
namespace
{
using Batch = xsimd::batch<float>;
constexpr int width = static_cast<int> (Batch::size);

/** Runs f over whole batches, then once more over the zero-padded rest, so that every sample of a
    block goes through the same code whatever its position. */
template <typename Function>
inline void forEachBatch (const float* in, float* out, int n, Function f) noexcept
{
    // Example with width 4 and n = 10: the loop handles samples 0 to 7 in two batches and stops at
    // i = 8. The tail then copies samples 8 and 9 into rest beside two zero lanes. With n of 0 or
    // less nothing runs.
    int i = 0;

    for (; i + width <= n; i += width)
        f (Batch::load_unaligned (in + i)).store_unaligned (out + i);

    if (i < n)
    {
        alignas (16) float rest[width] = {};
        for (int j = 0; i + j < n; ++j)
            rest[j] = in[i + j];

        // Each batch is loaded before it is stored, and the tail is copied out only after it is
        // computed, so in and out may be the same array. Results in the padded lanes are thrown
        // away.
        f (Batch::load_aligned (rest)).store_aligned (rest);

        for (int j = 0; i + j < n; ++j)
            out[i + j] = rest[j];
    }
}
} // namespace

void tanh (const float* in, float* out, int n) noexcept
{
    forEachBatch (in, out, n, [] (Batch x) { return xsimd::tanh (x); });
}

void exp (const float* in, float* out, int n) noexcept
{
    forEachBatch (in, out, n, [] (Batch x) { return xsimd::exp (x); });
}

void dbToGain (const float* in, float* out, int n) noexcept
{
    forEachBatch (in, out, n, [] (Batch x) { return xsimd::exp10 (x * Batch (0.05f)); });
}

void gainToDb (const float* in, float* out, int n) noexcept
{
    // A level of 0 or below is first raised to 1e-7, so it gives 20 times -7, which is -140 dB,
    // rather than minus infinity.
    forEachBatch (in,
                  out,
                  n,
                  [] (Batch x)
                  { return Batch (20.0f) * xsimd::log10 (xsimd::max (x, Batch (1.0e-7f))); });
}

void log2 (const float* in, float* out, int n) noexcept
{
    forEachBatch (in, out, n, [] (Batch x) { return xsimd::log2 (x); });
}

void exp2 (const float* in, float* out, int n) noexcept
{
    forEachBatch (in, out, n, [] (Batch x) { return xsimd::exp2 (x); });
}

void sin (const float* in, float* out, int n) noexcept
{
    forEachBatch (in, out, n, [] (Batch x) { return xsimd::sin (x); });
}

void powAbs (const float* in, float exponent, float* out, int n) noexcept
{
    const Batch e (exponent);
    forEachBatch (in,
                  out,
                  n,
                  [e] (Batch x)
                  {
                      // Computed as 2 to the power of exponent times log2 of |x|: for x = -8 and
                      // exponent 1/3 that is 2^(3/3) = 2. Lanes where |x| is not above 0 give 0,
                      // including zero padding and NaN.
                      const auto a = xsimd::abs (x);
                      return xsimd::select (
                          a > Batch (0.0f), xsimd::exp2 (e * xsimd::log2 (a)), Batch (0.0f));
                  });
}
} // namespace knock::VectorMath
