#pragma once

namespace knock
{
/** Tuned low end under the drums: a hit-triggered sine or a resonant filter. */
struct BoomVoice
{
    void prepare (double sampleRate) { (void) sampleRate; }
    void reset() noexcept {}

    void update (int mode, float frequency, float decayPercent, int source) noexcept
    {
        (void) mode;
        (void) frequency;
        (void) decayPercent;
        (void) source;
    }

    float process (float x) noexcept
    {
        (void) x;
        return 0.0f;
    }
};
} // namespace knock
