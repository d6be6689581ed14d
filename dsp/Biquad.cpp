/*
 * Designs second-order sections from sample rate, frequency, Q and gain with bilinear-transform
 * formulas. Each design first maps the frequency to cos w and alpha, then divides every
 * coefficient by a0, so process can use a recurrence with a0 taken as 1. magnitudeAt evaluates the
 * same normalised transfer function on the unit circle. BiquadCascade4 builds its band from two
 * high-pass and two low-pass sections.
 */
#include "dsp/Biquad.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace knock
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double passThroughGainDb = 1.0e-4;

struct Warped
{
    double cw, alpha;
};

Warped warp (double sampleRate, double frequency, double q) noexcept
{
    // Frequency is held between 1 Hz and 0.45 x rate, so w stays under 0.9 pi; at 48 kHz, 30 kHz
    // is designed as 21.6 kHz.
    const auto f = std::clamp (frequency, 1.0, 0.45 * sampleRate);
    const auto w = 2.0 * pi * f / sampleRate;
    return { std::cos (w), std::sin (w) / (2.0 * q) };
}
} // namespace

void Biquad::setPassThrough() noexcept
{
    b0 = 1.0;
    // z1 and z2 are left alone, which is why isPassThrough checks them as well as the
    // coefficients.
    b1 = b2 = a1 = a2 = 0.0;
}

void Biquad::setLowPass (double sampleRate, double frequency, double q) noexcept
{
    const auto [cw, alpha] = warp (sampleRate, frequency, q);
    const auto a0 = 1.0 + alpha;
    b0 = (1.0 - cw) / 2.0 / a0;
    b1 = (1.0 - cw) / a0;
    b2 = b0;
    a1 = -2.0 * cw / a0;
    a2 = (1.0 - alpha) / a0;
}

void Biquad::setHighPass (double sampleRate, double frequency, double q) noexcept
{
    const auto [cw, alpha] = warp (sampleRate, frequency, q);
    const auto a0 = 1.0 + alpha;
    b0 = (1.0 + cw) / 2.0 / a0;
    b1 = -(1.0 + cw) / a0;
    b2 = b0;
    a1 = -2.0 * cw / a0;
    a2 = (1.0 - alpha) / a0;
}

void Biquad::setBandPass (double sampleRate, double frequency, double q) noexcept
{
    const auto [cw, alpha] = warp (sampleRate, frequency, q);
    const auto a0 = 1.0 + alpha;
    b0 = alpha / a0;
    b1 = 0.0;
    b2 = -alpha / a0;
    a1 = -2.0 * cw / a0;
    a2 = (1.0 - alpha) / a0;
}

void Biquad::setPeak (double sampleRate, double frequency, double q, double gainDb) noexcept
{
    // Gains within 0.0001 dB of zero are treated as flat, so the section becomes an exact
    // pass-through that isPassThrough recognises; pow would otherwise give an A just off 1.
    if (std::abs (gainDb) < passThroughGainDb)
        return setPassThrough();

    const auto [cw, alpha] = warp (sampleRate, frequency, q);
    // A is the square root of the linear gain (divided by 40, not 20): +6 dB gives A of about 1.41
    // and a centre gain A squared of about 2.
    const auto A = std::pow (10.0, gainDb / 40.0);
    const auto a0 = 1.0 + alpha / A;
    b0 = (1.0 + alpha * A) / a0;
    b1 = -2.0 * cw / a0;
    b2 = (1.0 - alpha * A) / a0;
    a1 = -2.0 * cw / a0;
    a2 = (1.0 - alpha / A) / a0;
}

void Biquad::setLowShelf (double sampleRate, double frequency, double q, double gainDb) noexcept
{
    if (std::abs (gainDb) < passThroughGainDb)
        return setPassThrough();

    const auto [cw, alpha] = warp (sampleRate, frequency, q);
    const auto A = std::pow (10.0, gainDb / 40.0);
    const auto s = 2.0 * std::sqrt (A) * alpha;
    const auto a0 = (A + 1.0) + (A - 1.0) * cw + s;
    b0 = A * ((A + 1.0) - (A - 1.0) * cw + s) / a0;
    b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cw) / a0;
    b2 = A * ((A + 1.0) - (A - 1.0) * cw - s) / a0;
    a1 = -2.0 * ((A - 1.0) + (A + 1.0) * cw) / a0;
    a2 = ((A + 1.0) + (A - 1.0) * cw - s) / a0;
}

void Biquad::setHighShelf (double sampleRate, double frequency, double q, double gainDb) noexcept
{
    if (std::abs (gainDb) < passThroughGainDb)
        return setPassThrough();

    const auto [cw, alpha] = warp (sampleRate, frequency, q);
    const auto A = std::pow (10.0, gainDb / 40.0);
    const auto s = 2.0 * std::sqrt (A) * alpha;
    const auto a0 = (A + 1.0) - (A - 1.0) * cw + s;
    b0 = A * ((A + 1.0) + (A - 1.0) * cw + s) / a0;
    b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cw) / a0;
    b2 = A * ((A + 1.0) + (A - 1.0) * cw - s) / a0;
    a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cw) / a0;
    a2 = ((A + 1.0) - (A - 1.0) * cw - s) / a0;
}

double Biquad::magnitudeAt (double sampleRate, double frequency) const noexcept
{
    const auto w = 2.0 * pi * frequency / sampleRate;
    // z^-1 is e^-jw; the response is numerator over denominator with a0 already normalised to 1.
    const auto z1inv = std::polar (1.0, -w);
    const auto z2inv = z1inv * z1inv;
    return std::abs ((b0 + b1 * z1inv + b2 * z2inv) / (1.0 + a1 * z1inv + a2 * z2inv));
}

void BiquadCascade4::setBandPass (double sampleRate, double low, double high) noexcept
{
    // Butterworth Qs of a fourth-order section pair.
    const auto top = std::min (0.45 * sampleRate, high);
    // process runs sections in index order, so the high-pass pair acts before the low-pass pair;
    // low gets no clamp here beyond warp's.
    sections[0].setHighPass (sampleRate, low, 0.541);
    sections[1].setHighPass (sampleRate, low, 1.307);
    sections[2].setLowPass (sampleRate, top, 0.541);
    sections[3].setLowPass (sampleRate, top, 1.307);
}
} // namespace knock
