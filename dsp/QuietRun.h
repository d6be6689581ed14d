#pragma once

#include <algorithm>
#include <cmath>

namespace knock
{
/** Counts how long a stage's input has stayed below a level no one can hear, so that the stage
    can stand still once its own memory has nothing left to give either. */
struct QuietRun
{
    static constexpr float level = 1.0e-8f; // -160 dBFS

    /** Takes this block's channels; true once the input has been quiet for at least span samples,
        this block included. */
    bool update (const float* const* channels, int numChannels, int numSamples, int span) noexcept
    {
        float loudest = 0.0f;
        for (int c = 0; c < numChannels; ++c)
            for (int k = 0; k < numSamples; ++k)
                loudest = std::max (loudest, std::abs (channels[c][k]));

        // std::max passes over a NaN sample: a block that is otherwise silent still counts as
        // quiet, so the stage hands it on clean and keeps its filters free of the NaN.
        samples = loudest <= level ? std::min (samples + numSamples, 1 << 30) : 0;
        return samples >= span;
    }

    void reset() noexcept { samples = 0; }

    int samples = 0;
};
} // namespace knock
