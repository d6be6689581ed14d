#pragma once

#include "dsp/EngineParams.h"
#include "dsp/LatencyDelay.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

namespace knock
{
/** The whole drum-bus chain. Owned by the processor; prepared, reset and run on the audio side. */
class Engine
{
public:
    Engine() = default;

    /** Sizes every buffer for the rate and block (limited to 16..2048) and works out the latency. */
    void prepare (double newSampleRate, int maxBlockSize);

    /** Clears the signal state; allocates nothing. */
    void reset() noexcept;

    /** Runs a host block of any length in pieces no longer than the prepared block. */
    void processInChunks (const EngineParams& params,
                          float* const* io,
                          int numChannels,
                          const float* const* sidechain,
                          int numSidechainChannels,
                          int numSamples) noexcept;

    /** Runs one piece of 1..maxBlock samples in place. */
    void process (const EngineParams& params,
                  float* const* io,
                  int numChannels,
                  const float* const* sidechain,
                  int numSidechainChannels,
                  int numSamples) noexcept;

    int getLatencySamples() const noexcept { return latencySamples; }
    int getMaxBlock() const noexcept { return maxBlock; }

private:
    double sampleRate = 48000.0;
    int maxBlock = 512;
    int latencySamples = 0;
    int driveLatency = 0;
    int clipLatency = 0;
    int lookahead = 0;

    std::unique_ptr<juce::dsp::Oversampling<float>> driveOversampler, clipOversampler;
    std::array<LatencyDelay, 2> mainDryDelay;
};
} // namespace knock
