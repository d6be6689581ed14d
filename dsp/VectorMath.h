#pragma once

namespace knock
{
/** The engine's transcendental functions over whole arrays, four samples at a time, at the
    x86-64 baseline. Each agrees with the double-precision library function to within 1e-6
    (relative; absolute for the logarithms and sin), so a loop may move its per-sample library
    calls into one pass over the block without changing the sound.

    Every function reads in[0..n) and writes out[0..n); in and out may be the same array. */
namespace VectorMath
{
/** tanh (x). */
void tanh (const float* in, float* out, int n) noexcept;

/** e^x. */
void exp (const float* in, float* out, int n) noexcept;

/** 10^(x / 20): decibels to a linear gain. 0 dB gives exactly 1. */
void dbToGain (const float* in, float* out, int n) noexcept;

/** 20 log10 (max (x, 1e-7)): a linear level in decibels, floored at -140 dB. */
void gainToDb (const float* in, float* out, int n) noexcept;

/** log2 (x) for x > 0. */
void log2 (const float* in, float* out, int n) noexcept;

/** 2^x. */
void exp2 (const float* in, float* out, int n) noexcept;

/** sin (x), x in radians. */
void sin (const float* in, float* out, int n) noexcept;

/** |x|^exponent (0 for x = 0). */
void powAbs (const float* in, float exponent, float* out, int n) noexcept;
} // namespace VectorMath
} // namespace knock
