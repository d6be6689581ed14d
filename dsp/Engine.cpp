#include "dsp/Engine.h"

#include <algorithm>
#include <cmath>

namespace knock
{
namespace
{
std::unique_ptr<juce::dsp::Oversampling<float>> makeOversampler (int maxBlock)
{
    // 4x in two half-band stages, fractional latency allowed.
    auto oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
        2, 2, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, false, false);
    oversampler->initProcessing (static_cast<size_t> (maxBlock));
    return oversampler;
}
} // namespace

void Engine::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate;
    maxBlock = std::clamp (maxBlockSize, 16, 2048);

    driveOversampler = makeOversampler (maxBlock);
    clipOversampler = makeOversampler (maxBlock);

    driveLatency = juce::roundToInt (driveOversampler->getLatencyInSamples());
    clipLatency = juce::roundToInt (clipOversampler->getLatencyInSamples());
    lookahead = juce::roundToInt (sampleRate * 0.001);
    latencySamples = lookahead + driveLatency + clipLatency;

    for (auto& line : mainDryDelay)
        line.prepare (latencySamples, 12);

    reset();
}

void Engine::reset() noexcept
{
    for (auto& line : mainDryDelay)
        line.clear();
}

void Engine::processInChunks (const EngineParams& params,
                              float* const* io,
                              int numChannels,
                              const float* const* sidechain,
                              int numSidechainChannels,
                              int numSamples) noexcept
{
    for (int offset = 0; offset < numSamples;)
    {
        const auto len = std::min (numSamples - offset, maxBlock);
        float* const channels[2] = { io[0] + offset, numChannels >= 2 ? io[1] + offset : nullptr };
        const float* sideChannels[2] = { nullptr, nullptr };

        if (sidechain != nullptr)
        {
            if (numSidechainChannels > 0 && sidechain[0] != nullptr)
                sideChannels[0] = sidechain[0] + offset;
            if (numSidechainChannels >= 2 && sidechain[1] != nullptr)
                sideChannels[1] = sidechain[1] + offset;
        }

        process (params,
                 channels,
                 numChannels,
                 sidechain != nullptr ? sideChannels : nullptr,
                 numSidechainChannels,
                 len);
        offset += len;
    }
}

void Engine::process (const EngineParams& params,
                      float* const* io,
                      int numChannels,
                      const float* const*,
                      int,
                      int numSamples) noexcept
{
    // Stand-in until the chain lands: the gained input delayed by the full latency.
    const auto gain = std::pow (10.0f, (params.inGain + params.outGain) * 0.05f);

    for (int c = 0; c < std::min (numChannels, 2); ++c)
        for (int i = 0; i < numSamples; ++i)
            io[c][i] = mainDryDelay[static_cast<size_t> (c)].process (io[c][i] * gain);
}
} // namespace knock
