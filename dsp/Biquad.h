#pragma once

#include <array>

namespace knock
{
/** Second-order section in transposed direct form II, designed and run in double.
    A default section passes its input unchanged. */
struct Biquad
{
    void setLowPass (double sampleRate, double frequency, double q) noexcept;
    void setHighPass (double sampleRate, double frequency, double q) noexcept;
    /** 0 dB at the centre. */
    void setBandPass (double sampleRate, double frequency, double q) noexcept;
    void setPeak (double sampleRate, double frequency, double q, double gainDb) noexcept;
    void setLowShelf (double sampleRate, double frequency, double q, double gainDb) noexcept;
    void setHighShelf (double sampleRate, double frequency, double q, double gainDb) noexcept;

    /** Back to a pass-through; the state is kept. */
    void setPassThrough() noexcept;

    double process (double x) noexcept
    {
        const auto y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    void reset() noexcept { z1 = z2 = 0.0; }

    /** True when process returns its input unchanged: a pass-through design with no state left. */
    bool isPassThrough() const noexcept
    {
        return b0 == 1.0 && b1 == 0.0 && b2 == 0.0 && a1 == 0.0 && a2 == 0.0 && z1 == 0.0 &&
               z2 == 0.0;
    }

    /** Magnitude of the designed response at a frequency, for the pictures and tests. */
    double magnitudeAt (double sampleRate, double frequency) const noexcept;

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;
};

/** Fourth-order Butterworth high-pass then fourth-order Butterworth low-pass: the detectors' band.
 */
struct BiquadCascade4
{
    void setBandPass (double sampleRate, double low, double high) noexcept;

    float process (float x) noexcept
    {
        double y = x;
        for (auto& section : sections)
            y = section.process (y);
        return static_cast<float> (y);
    }

    void reset() noexcept
    {
        for (auto& section : sections)
            section.reset();
    }

    std::array<Biquad, 4> sections;
};
} // namespace knock
