#pragma once

namespace knock
{
/** Ballistics and gain computer shared by the glue and smash compressors. */
struct Compressor
{
    void setParameters (float thresholdDb,
                        float ratio,
                        float kneeDb,
                        float attackMs,
                        float releaseMs,
                        bool automatic)
    {
        (void) thresholdDb;
        (void) ratio;
        (void) kneeDb;
        (void) attackMs;
        (void) releaseMs;
        (void) automatic;
    }

    void prepare (double sampleRate) { (void) sampleRate; }
    void reset() noexcept {}

    /** Smoothed gain reduction in dB (>= 0) for one key sample. */
    float process (float key) noexcept
    {
        (void) key;
        return 0.0f;
    }
};
} // namespace knock
