#pragma once

#include <algorithm>
#include <vector>

namespace knock
{
/** A delay by a whole number of samples, run a block at a time: the block's first samples come
    from the ring, the rest straight from the input. Aligns the dry and lookahead paths. */
struct BlockDelay
{
    /** Sizes the ring for the delay and clears it. */
    void prepare (int delaySamples)
    {
        delay = std::max (delaySamples, 0);
        ring.assign (static_cast<size_t> (std::max (delay, 1)), 0.0f);
        oldest = 0;
    }

    void clear() noexcept
    {
        std::fill (ring.begin(), ring.end(), 0.0f);
        oldest = 0;
    }

    int getDelay() const noexcept { return delay; }

    /** in and out must not overlap. */
    void process (const float* in, float* out, int numSamples) noexcept
    {
        if (delay == 0)
        {
            std::copy (in, in + numSamples, out);
            return;
        }

        // The ring holds the last delay inputs, oldest first from index oldest.
        const auto fromRing = std::min (delay, numSamples);
        for (int k = 0; k < fromRing; ++k)
            out[k] = ring[static_cast<size_t> ((oldest + k) % delay)];
        std::copy (in, in + (numSamples - fromRing), out + fromRing);

        if (numSamples >= delay)
        {
            std::copy (in + numSamples - delay, in + numSamples, ring.begin());
            oldest = 0;
            return;
        }

        for (int k = 0; k < numSamples; ++k)
            ring[static_cast<size_t> ((oldest + k) % delay)] = in[k];
        oldest = (oldest + numSamples) % delay;
    }

private:
    std::vector<float> ring = std::vector<float> (1, 0.0f);
    int delay = 0;
    int oldest = 0;
};
} // namespace knock
