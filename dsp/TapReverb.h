#pragma once

#include "dsp/Biquad.h"

#include <array>
#include <cstddef>
#include <vector>

namespace knock
{
/** The REVERSE room: 36 taps per side over a span, louder toward its end, then two
    all-passes per side. The taps are placed from a fixed seed, so the same settings
    always give the same sound. */
class TapReverb
{
public:
    /** Ready for 48 kHz and silent until the taps are set. */
    TapReverb() { prepare (48000.0); }

    /** Sizes the tap buffer (about one second) and the diffusers, and clears them. */
    void prepare (double newSampleRate);

    /** Clears the buffers, filter states and write positions. */
    void reset() noexcept;

    /** Spreads the taps over spanMs after offsetMs; tone and lowCut (Hz) band-limit the input.
        The buffer keeps its contents. */
    void setTaps (float spanMs, float offsetMs, float tone, float lowCut) noexcept;

    /** One sample; the same as a block of one. */
    void process (float inLeft, float inRight, float& outLeft, float& outRight) noexcept
    {
        process (&inLeft, &inRight, &outLeft, &outRight, 1);
    }

    /** A block of any length; the outputs may be the input arrays. */
    void process (const float* inLeft,
                  const float* inRight,
                  float* outLeft,
                  float* outRight,
                  int numSamples) noexcept;

    /** True once everything written into the taps' buffer and the diffusers has stayed below
        quietLevel for as long as the buffer: what it holds can no longer be heard. */
    bool isQuiet() const noexcept { return quietRun >= quietNeeded; }

    /** Moves on by numSamples of silent input without running the taps (only while quiet). */
    void skip (int numSamples) noexcept;

    static constexpr float quietLevel = 1.0e-8f; // -160 dBFS

    static constexpr int numTaps = 36;
    static constexpr int allpassSize = 2048;
    static constexpr int allpassMask = allpassSize - 1;

    int tapLeft (int tap) const noexcept { return tapsLeft[static_cast<size_t> (tap)]; }
    int tapRight (int tap) const noexcept { return tapsRight[static_cast<size_t> (tap)]; }
    float tapGain (int tap) const noexcept { return tapGains[static_cast<size_t> (tap)]; }
    int bufferSize() const noexcept { return mask + 1; }

private:
    // Work is done in pieces of at most this many samples.
    static constexpr int chunkSize = 256;

    void processChunk (const float* inLeft,
                       const float* inRight,
                       float* outLeft,
                       float* outRight,
                       int numSamples) noexcept;
    void sumTaps (const std::array<int, numTaps>& taps,
                  int start,
                  float* sum,
                  int numSamples) const noexcept;
    void diffuse (int first, int second, float* signal, int numSamples) noexcept;
    int lastLoudSample (int start,
                        const float* outLeft,
                        const float* outRight,
                        int numSamples) const noexcept;

    double sampleRate = 48000.0;

    std::array<int, numTaps> tapsLeft {};
    std::array<int, numTaps> tapsRight {};
    std::array<float, numTaps> tapGains {};
    std::array<int, 4> allpassDelays {};
    Biquad inputLowCut, inputHighCut;

    int longestTap = 1;
    int write = 0;
    int allpassWrite = 0;
    int mask = 0;
    int quietRun = 0;
    int quietNeeded = 0;

    std::vector<float> buffer;
    std::array<std::vector<float>, 4> allpassLines;
};
} // namespace knock
