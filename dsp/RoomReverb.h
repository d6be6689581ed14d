#pragma once

#include "dsp/Biquad.h"
#include "dsp/OnePole.h"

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
       the feedback low-pass in Hz, lowCut the input high-pass in Hz, modulation 0..1. The lines
       keep their contents, so a tail carries on with the new voicing. */
    void setType (int newType,
                  float size,
                  float decay,
                  float damping,
                  float preDelayMs,
                  float lowCut,
                  float modulation) noexcept;

    void process (float inLeft, float inRight, float& outLeft, float& outRight) noexcept;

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
    double sampleRate = 48000.0;
    double modPhase = 0.0;
    double modDepth = 0.0;
    int type = 0;

    std::array<double, numLines> lengths {};
    std::array<float, numLines> gains {};
    std::array<int, numDiffusers> allpassDelays {};
    float allpassGain = 0.0f;
    float outGain = 0.0f;
    int preDelay = 0;

    std::array<OnePole, numLines> damping;
    Biquad inputLowCut, inputHighCut;

    int lineWrite = 0;
    int allpassWrite = 0;
    int preWrite = 0;

    std::array<std::vector<float>, numLines> lines;
    std::array<std::vector<float>, numDiffusers> allpassLines;
    std::vector<float> preDelayLine;
    int lineMask = 0;
    int allpassMask = 0;
    int preMask = 0;
    int quietRun = 0;
    int quietNeeded = 0;
};
} // namespace knock
