#include "dsp/LatencyDelay.h"

#include <algorithm>

namespace knock
{
void LatencyDelay::prepare (int delaySamples, int margin)
{
    const auto needed = delaySamples + margin;
    int size = 1;

    while (size < needed)
        size <<= 1;

    buffer.assign (static_cast<size_t> (size), 0.0f);
    mask = size - 1;
    writePos = 0;
    delay = static_cast<float> (std::clamp (delaySamples, 0, size - 5));
}

void LatencyDelay::process (const float* input, float* output, int numSamples) noexcept
{
    const auto whole = static_cast<int> (delay);

    if (static_cast<float> (whole) != delay)
    {
        for (int k = 0; k < numSamples; ++k)
            output[k] = process (input[k]);
        return;
    }

    // The first outputs are still in the ring, the others are this block's input, earlier.
    const auto fromRing = std::min (whole, numSamples);

    for (int k = 0; k < fromRing; ++k)
        output[k] = buffer[static_cast<size_t> ((writePos - whole + k) & mask)];

    std::copy (input, input + numSamples - fromRing, output + fromRing);

    // The ring keeps what a sample at a time would have left in it.
    for (int k = std::max (numSamples - size(), 0); k < numSamples; ++k)
        buffer[static_cast<size_t> ((writePos + k) & mask)] = input[k];

    writePos = (writePos + numSamples) & mask;
}

void LatencyDelay::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writePos = 0;
}
} // namespace knock
