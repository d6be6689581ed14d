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

void LatencyDelay::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writePos = 0;
}
} // namespace knock
