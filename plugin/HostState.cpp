#include "plugin/KnockProcessor.h"

namespace
{
const juce::Identifier presetProperty { "preset" };
const juce::Identifier versionProperty { "version" };
const juce::Identifier userPresetProperty { "userPreset" };
constexpr const char* stateVersion = "0.1";
} // namespace

void KnockProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    apvts.state.setProperty (presetProperty, currentPreset.load(), nullptr);
    apvts.state.setProperty (versionProperty, stateVersion, nullptr);

    if (auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void KnockProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->hasTagName (apvts.state.getType()))
            apvts.replaceState (juce::ValueTree::fromXml (*xml));

    currentPreset.exchange (static_cast<int> (apvts.state.getProperty (presetProperty, -1)));
    currentUserPreset = apvts.state.getProperty (userPresetProperty, juce::String()).toString();
    rememberedValues.clear();
}
