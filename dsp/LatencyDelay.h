#pragma once

#include <cmath>
#include <vector>

namespace knock
{
/** Power-of-two ring delay with a linearly interpolated, fractional read position.
    Aligns dry, lookahead and oversampled paths. */
struct LatencyDelay
{
    /** Sizes the ring to the smallest power of two holding delaySamples + margin and clears it.
        The delay is held at least minMargin inside the ring, for the interpolating read. */
    void prepare (int delaySamples, int margin);

    static constexpr int minMargin = 5;

    float process (float x) noexcept
    {
        buffer[static_cast<size_t> (writePos)] = x;
        auto y = x;

        if (delay > 0.0f)
        {
            const auto p = static_cast<float> (writePos) - delay;
            const auto fl = std::floor (p);
            const auto i = static_cast<int> (fl);
            const auto f = p - fl;
            const auto a = buffer[static_cast<size_t> (i & mask)];
            const auto b = buffer[static_cast<size_t> ((i + 1) & mask)];
            y = a + f * (b - a);
        }

        writePos = (writePos + 1) & mask;
        return y;
    }

    /** The same as process (x) for each sample of a block, from input into output (distinct
        arrays). A whole-sample delay is a plain copy, without the interpolating read. */
    void process (const float* input, float* output, int numSamples) noexcept;

    /** Zeroes the ring and rewinds; keeps the delay. */
    void clear() noexcept;

    int size() const noexcept { return mask + 1; }

    std::vector<float> buffer = std::vector<float> (16, 0.0f);
    int mask = 15;
    int writePos = 0;
    float delay = 0.0f;
};
} // namespace knock
