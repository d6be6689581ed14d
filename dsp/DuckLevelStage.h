#pragma once

#include "dsp/Biquad.h"
#include "dsp/Smoother.h"

#include <array>

namespace knock
{
/** DUCK and AUTO LEVEL, the two gains that act on the whole processed signal: the duck follows
    the sidechain, the auto level compares the powers above 90 Hz of the aligned dry signal and
    the processed one. */
class DuckLevelStage
{
public:
    void prepare (double newSampleRate);

    /** Clears the envelopes, powers and filters; both gains back to 0 dB. */
    void reset() noexcept;

    void setKeyFilter (float keyHpf) noexcept;
    void setDuckRelease (float releaseMs) noexcept;

    /** The duck gain for each sample of the key (duck in dB at full depth, 0: off) into gains;
        returns the largest depth (dB). */
    float duck (const float* key, float duckDb, float* gains, int numSamples) noexcept;

    /** The auto-level gain for each sample into gains (1 throughout with autoLevel off, apart
        from the glide back); the powers follow in both cases. */
    void level (const float* dryLeft,
                const float* dryRight,
                const float* wetLeft,
                const float* wetRight,
                bool autoLevel,
                float* gains,
                int numSamples) noexcept;

    /** The auto-level gain after the last sample (linear). */
    float levelGainNow() const noexcept { return levelGain.value; }

    // Blocks are worked through in pieces of this many samples, in passes over each piece.
    static constexpr int piece = 256;

private:
    float duckPiece (const float* key, float duckDb, float* gains, int numSamples) noexcept;
    /** The filtered powers of a piece into dryPowers and wetPowers. */
    void measure (const float* dryLeft,
                  const float* dryRight,
                  const float* wetLeft,
                  const float* wetRight,
                  int numSamples) noexcept;
    void followLevel (bool autoLevel, float* gains, int numSamples) noexcept;

    double sampleRate = 48000.0;

    Biquad keyFilter;
    bool keyFilterActive = false;
    float envelope = 0.0f, attack = 0.01f, release = 0.01f;
    Smoother duckGain;

    Biquad dryFilter, wetFilter;
    float dryPower = 0.0f, wetPower = 0.0f, dryPowerFast = 0.0f;
    float powerCoeff = 0.01f, fastPowerCoeff = 0.01f;
    Smoother levelGain;

    // Scratch for the passes over a piece, one value per sample.
    std::array<float, piece> levels {}, depths {}, dryPowers {}, wetPowers {};
};
} // namespace knock
