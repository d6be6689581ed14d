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
    delay = static_cast<float> (std::clamp (delaySamples, 0, size - minMargin));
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

    // The first outputs are still in the ring, the others are this block's input, earlier. The
    // ring's part may wrap round its end: two plain copies either way.
    const auto fromRing = std::min (whole, numSamples);
    const auto readPos = (writePos - whole) & mask;
    const auto beforeEnd = std::min (fromRing, size() - readPos);

    std::copy (buffer.data() + readPos, buffer.data() + readPos + beforeEnd, output);
    std::copy (buffer.data(), buffer.data() + fromRing - beforeEnd, output + beforeEnd);
    std::copy (input, input + numSamples - fromRing, output + fromRing);

    // The ring keeps what a sample at a time would have left in it: the last inputs, up to a
    // ring's worth.
    const auto first = std::max (numSamples - size(), 0);
    const auto kept = numSamples - first;
    const auto keepPos = (writePos + first) & mask;
    const auto keptBeforeEnd = std::min (kept, size() - keepPos);

    std::copy (input + first, input + first + keptBeforeEnd, buffer.data() + keepPos);
    std::copy (input + first + keptBeforeEnd, input + numSamples, buffer.data());

    writePos = (writePos + numSamples) & mask;
}

void LatencyDelay::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writePos = 0;
}
} // namespace knock
