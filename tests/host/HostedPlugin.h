#pragma once

// Loading and driving the built Knockwell.vst3 through the framework's VST3 hosting, as a host would.
#include "../ExpectedLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <memory>

namespace knock::test
{
/** The plug-in to load: the one this build made, unless KNOCKWELL_VST3_PATH names another (a
    program running under Wine is given the Windows path of the DLL inside the bundle). */
inline juce::String pluginPath()
{
    const auto given = juce::SystemStats::getEnvironmentVariable ("KNOCKWELL_VST3_PATH", {});
    return given.isNotEmpty() ? given : juce::String (KNOCKWELL_VST3_PATH);
}

inline std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double rate = 48000.0, int block = 512)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, pluginPath());

    if (found.size() != 1)
        return {};

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], rate, block, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

// VST3 hosts see numeric parameter ids, so parameters are found by their place in the layout.
inline juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    const auto& params = plugin.getParameters();

    for (int i = 0; i < params.size() && i < static_cast<int> (std::size (expectedLayout)); ++i)
        if (id == expectedLayout[i].id)
            return params[i];

    return nullptr;
}

inline void setPlain (juce::AudioPluginInstance& plugin, const juce::String& id, float normalised)
{
    auto* p = findParameter (plugin, id);
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (normalised);
}

/** Lets the message thread deliver what the plug-in posted, such as a latency change. */
inline void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Hosts learn of a latency change through a restart request that arrives on the message thread.
// On a busy machine the request can take longer than the first 50 ms.
inline void prepare (juce::AudioPluginInstance& plugin, double rate, int block)
{
    plugin.prepareToPlay (rate, block);
    pumpMessages (50);
    for (int waited = 0; plugin.getLatencySamples() == 0 && waited < 5000; waited += 10)
        pumpMessages (10);
}

/** The plug-in's own state, as the framework's VST3 hosting wraps it in its saved block. */
inline std::unique_ptr<juce::XmlElement> pluginStateOf (const juce::MemoryBlock& hostState)
{
    const auto outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    if (outer == nullptr)
        return {};

    const auto* component = outer->getChildByName ("IComponent");
    juce::MemoryBlock inner;
    if (component == nullptr || ! inner.fromBase64Encoding (component->getAllSubText()))
        return {};

    return juce::AudioProcessor::getXmlFromBinary (inner.getData(), static_cast<int> (inner.getSize()));
}

// The latency the plug-in must report: 1 ms of lookahead plus two 4x oversamplers.
inline int expectedLatency (double rate)
{
    juce::dsp::Oversampling<float> oversampler (
        2, 2, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, false, false);
    oversampler.initProcessing (512);
    const auto one = juce::roundToInt (oversampler.getLatencyInSamples());
    return juce::roundToInt (rate * 0.001) + 2 * one;
}
} // namespace knock::test
