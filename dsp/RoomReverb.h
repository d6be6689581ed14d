#pragma once

#include "dsp/Biquad.h"
#include "dsp/SineRotation.h"

#include <array>
#include <cstddef>
#include <vector>

namespace knock
{
/** Eight-line feedback delay network with a pre-delay and four input diffusers,
    voiced as ROOM (type 0), GATED (type 1) or STUDIO (type 4). */
class RoomReverb
{
public:
    /** Ready for 48 kHz and silent until voiced. */
    RoomReverb() { prepare (48000.0); }

    /** Sizes every line for the rate (about 120 ms per feedback line) and clears them. */
    void prepare (double newSampleRate);

    /** Clears the lines, filter states, write positions and the modulation phase. */
    void reset() noexcept;

    /** Voices the network. size is 0..1 (limited to it), decay the 60 dB time in seconds, damping
       the feedback low-pass in Hz, lowCut the input high-pass in Hz, modulationAmount 0..1. The
       lines keep their contents, so a tail carries on with the new voicing. */
    void setType (int newType,
                  float size,
                  float decay,
                  float damping,
                  float preDelayMs,
                  float lowCut,
                  float modulationAmount) noexcept;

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

    /** True once everything written into the network has stayed below quietLevel for as long as
        its longest buffer: what it holds can no longer be heard. */
    bool isQuiet() const noexcept { return quietRun >= quietNeeded; }

    /** Moves on by numSamples of silent input without running the network (only while quiet). */
    void skip (int numSamples) noexcept;

    static constexpr float quietLevel = 1.0e-8f; // -160 dBFS

    double lineLength (int line) const noexcept { return lengths[static_cast<size_t> (line)]; }
    float lineGain (int line) const noexcept { return gains[static_cast<size_t> (line)]; }
    int preDelaySamples() const noexcept { return preDelay; }
    int voicing() const noexcept { return type; }

    static constexpr int numLines = 8;
    static constexpr int numDiffusers = 4;

private:
    // Work is done in chunks of this many samples (every buffer is longer).
    static constexpr int chunkSize = 256;
    static constexpr int numModulated = numLines / 2; // the even lines
    // Each line repeats its first guardSize samples after its end, so that a run of reads
    // passing the end stays contiguous.
    static constexpr int guardSize = chunkSize + 4;

    void processChunk (const float* inLeft,
                       const float* inRight,
                       float* outLeft,
                       float* outRight,
                       int numSamples) noexcept;
    void diffuse (const float* inLeft, const float* inRight, int numSamples) noexcept;
    void runLines (int offset, int numSamples) noexcept;
    void modulate (int numSamples) noexcept;
    void readModulated (int lane, int start, int numSamples) noexcept;
    void readFixed (int lane, int whole, float fraction, int start, int numSamples) noexcept;
    void writeLines (int start, int numSamples) noexcept;
    void seedModulation() noexcept;
    int
    lastLoudSample (int preStart, int allpassStart, int lineStart, int numSamples) const noexcept;

    // Lanes hold the even lines (0, 2, 4, 6), then the odd ones (1, 3, 5, 7).
    float* lane (int i) noexcept { return lineData.data() + i * lineStride; }
    const float* lane (int i) const noexcept { return lineData.data() + i * lineStride; }

    double sampleRate = 48000.0;
    double modPhase = 0.0;
    double modDepth = 0.0;
    int type = 0;

    // The modulation sines turn by a fixed rotation each sample, taken afresh from the phase
    // every seedInterval samples and whenever the phase wraps.
    static constexpr int seedInterval = 1024;
    std::array<SineRotation, numModulated> modulation {};
    int sinceSeed = seedInterval;

    std::array<double, numLines> lengths {};
    std::array<float, numLines> gains {};
    std::array<int, numDiffusers> allpassDelays {};
    float allpassGain = 0.0f;
    float outGain = 0.0f;
    int preDelay = 0;

    // Whole and fractional read offsets of the unmodulated (odd) lines.
    std::array<int, numModulated> oddOffsets {};
    std::array<float, numModulated> oddFractions {};
    // No line is read closer to its write position than this, so this many samples can be
    // read before any of them is written.
    int readAhead = 1;

    // Per line in lane order.
    alignas (16) std::array<float, numLines> laneGains {};
    alignas (16) std::array<float, numLines> dampingState {};
    float dampingCoefficient = 0.0f;
    Biquad inputLowCut, inputHighCut;

    int lineWrite = 0;
    int allpassWrite = 0;
    int preWrite = 0;

    // Scratch for one chunk: the diffused input, each modulated line's delay per sample, the
    // lines' reads and writes by line and by sample, and the output terms, four a side per sample.
    std::array<float, chunkSize> diffused {};
    std::array<std::array<double, chunkSize>, numModulated> modulatedDelays {};
    alignas (16) std::array<float, numLines * chunkSize> byLine {};
    alignas (16) std::array<float, numLines * chunkSize> bySample {};
    alignas (16) std::array<float, 4 * chunkSize> termsLeft {}, termsRight {};

    std::vector<float> lineData; // numLines lanes, lineStride apart
    int lineStride = 0;
    std::array<std::vector<float>, numDiffusers> allpassLines;
    std::vector<float> preDelayLine;
    int lineMask = 0;
    int allpassMask = 0;
    int preMask = 0;
    int quietRun = 0;
    int quietNeeded = 0;
};
} // namespace knock
