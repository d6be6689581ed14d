#pragma once

#include "dsp/Biquad.h"
#include "dsp/BoomVoice.h"
#include "dsp/Compressor.h"
#include "dsp/EngineParams.h"
#include "dsp/HalfBandOversampler.h"
#include "dsp/LatencyDelay.h"
#include "dsp/OnePole.h"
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
    void processDrive (const EngineParams& params, int numSamples) noexcept;
    void processClip (const EngineParams& params, int numSamples) noexcept;
    void decayClipMeter (float blockPeak, int numSamples) noexcept;
    void feedScope (float* const* io, int numSamples) noexcept;

    double sampleRate = 48000.0;
    int maxBlock = 512;
    int latencySamples = 0;
    int driveLatency = 0;
    int clipLatency = 0;
    int lookahead = 0;

    juce::AudioBuffer<float> wet, dry, aux, sidechainMono;
    std::vector<float> triggerTrace, glueTrace, smashTrace, clipTrace;

    PunchDetector punchDetector;

    HalfBandOversampler driveOversampler, clipOversampler;
    bool prepared = false;
    std::array<LatencyDelay, 2> driveDryDelay, mainDryDelay, clipDryDelay, lookaheadDelay;

    std::array<Biquad, 2> driveTiltLow, driveTiltHigh, driveDampFilter;
    std::array<OnePole, 2> dcBlocker;
    Smoother drivePreGain, driveMakeup, driveMixFade, clipFade;
    bool driveRunning = false, clipRunning = false;

    BoomVoice boomVoice;
    Smoother boomAmount;

    std::array<Biquad, 2> toneLowCut, toneLowShelf, toneBell, toneHighShelf, toneHighCut;
    bool lowCutActive = false, highCutActive = false;

    RoomSection roomSection;
    Smoother roomAmount;

    Compressor glueComp, smashComp;
    Biquad glueKeyFilter, smashKeyFilter, smashSidechainKeyFilter, duckKeyFilter;
    bool keyFilterActive = false;
    Smoother glueMixSmoother, glueMakeupSmoother, smashAmount, crushGain;
    std::array<Biquad, 2> smashToneLow, smashToneHigh;
    float matchPowerIn = 0.0f, matchPowerOut = 0.0f;
    Smoother matchGain;

    float duckEnvelope = 0.0f, duckAttack = 0.01f, duckReleaseCoeff = 0.01f;
    Smoother duckGain;

    Biquad levelDryFilter, levelWetFilter;
    float dryPower = 0.0f, wetPower = 0.0f, dryPowerFast = 0.0f, powerCoeff = 0.01f,
          fastPowerCoeff = 0.01f;
    Smoother levelGain;

    float clipMeter = 0.0f;

    Smoother inGainSmoother, outGainSmoother, mixSmoother, clipPushSmoother, clipCeilingSmoother;
    Smoother punchAmount, sustainAmount;

    EngineParams applied;
    bool appliedValid = false;

    ScopeFifo scope;
    ScopeFrame scopeFrame {};
    int scopeCounter = 0;
    int scopeInterval = 192;
};
} // namespace knock
