#pragma once

#include "dsp/Biquad.h"
#include "dsp/BoomVoice.h"
#include "dsp/ClipStage.h"
#include "dsp/DriveStage.h"
#include "dsp/DuckLevelStage.h"
#include "dsp/EngineParams.h"
#include "dsp/GlueSmashStage.h"
#include "dsp/LatencyDelay.h"
#include "dsp/PunchDetector.h"
#include "dsp/RoomSection.h"
#include "dsp/ScopeFifo.h"
#include "dsp/Smoother.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace knock
{
/** The whole drum-bus chain. Owned by the processor; prepared, reset and run on the audio side.
    The public meters are written by the audio thread only and may be read from any thread. */
class Engine
{
public:
    Engine() = default;

    /** Sizes every buffer for the rate and block (limited to 16..2048), works out the latency and
        ends with reset(). The only place besides construction that allocates. */
    void prepare (double newSampleRate, int maxBlockSize);

    /** Clears the signal state and makes the next block snap its smoothers; allocates nothing. */
    void reset() noexcept;

    int getLatencySamples() const noexcept { return latencySamples; }
    int getMaxBlock() const noexcept { return maxBlock; }

    /** Runs a host block of any length in pieces no longer than the prepared block. */
    void processInChunks (const EngineParams& params,
                          float* const* io,
                          int numChannels,
                          const float* const* sidechain,
                          int numSidechainChannels,
                          int numSamples) noexcept;

    /** Runs one piece of 1..maxBlock samples in place. With one channel the output is the mean of
        the engine's two channels. sidechain may be null, and so may its first pointer. */
    void process (const EngineParams& params,
                  float* const* io,
                  int numChannels,
                  const float* const* sidechain,
                  int numSidechainChannels,
                  int numSamples) noexcept;

    /** Redesigns whatever depends on a setting that changed since the last call; run by process. */
    void updateParameters (const EngineParams& params) noexcept;

    /** Message thread only: copies up to maxFrames waiting scope frames, oldest first. */
    int readScopeFrames (ScopeFrame* destination, int maxFrames) noexcept;

    std::atomic<float> glueReduction {0.0f};  // dB, >= 0
    std::atomic<float> smashReduction {0.0f}; // dB, >= 0
    std::atomic<float> autoLevelGain {0.0f};  // dB
    std::atomic<float> duckDepth {0.0f};      // dB, >= 0
    std::atomic<float> clipReduction {0.0f};  // dB, >= 0
    std::atomic<float> punchGain {0.0f};      // dB, signed
    /** Set once the sidechain has carried signal; neither reset nor prepare clears it. */
    std::atomic<bool> sidechainActive {false};

private:
    // The chain, one stage after another over the whole piece.
    void
    mixSidechain (const float* const* sidechain, int numSidechainChannels, int numSamples) noexcept;
    void processInput (const float* inLeft, const float* inRight, int numSamples) noexcept;
    void processBoom (int numSamples) noexcept;
    void processTone (const EngineParams& params, int numSamples) noexcept;
    void processRoom (const EngineParams& params, int numSamples) noexcept;
    void processLevelAndMix (const EngineParams& params, int numSamples) noexcept;
    void writeOutput (float* const* io, bool stereo, int numSamples) noexcept;
    void feedScope (float* const* io, int numSamples) noexcept;

    /** This block's targets, from one snapshot. */
    struct Targets
    {
        float inGain, outGain, punch, sustain, boom, room, duckScaleDb, mix;
    };

    double sampleRate = 48000.0;
    int maxBlock = 512;
    int latencySamples = 0;
    int lookahead = 0;
    Targets targets {};

    juce::AudioBuffer<float> wet, dry, alignedDry;
    std::vector<float> key, duckGains, levelGains;
    std::vector<float> triggerTrace, glueTrace, smashTrace;
    // Per-sample values of one stage, reused stage after stage.
    std::vector<float> monoSum, rampA, rampB, stageGains;
    std::vector<double> toneFrames; // left, right, left, right...

    PunchDetector punchDetector;
    std::array<LatencyDelay, 2> mainDryDelay, lookaheadDelay;

    DriveStage drive;

    BoomVoice boomVoice;
    Smoother boomAmount;

    std::array<Biquad, 2> toneLowCut, toneLowShelf, toneBell, toneHighShelf, toneHighCut;
    bool lowCutActive = false, highCutActive = false;

    RoomSection roomSection;
    Smoother roomAmount;

    GlueSmashStage glueSmash;
    DuckLevelStage duckLevel;
    ClipStage clip;
    bool prepared = false;

    Smoother inGainSmoother, outGainSmoother, mixSmoother;
    Smoother punchAmount, sustainAmount;

    EngineParams applied;
    bool appliedValid = false;

    ScopeFifo scope;
    ScopeFrame scopeFrame {};
    int scopeCounter = 0;
    int scopeInterval = 192;
};
} // namespace knock
