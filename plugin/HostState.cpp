#include "plugin/KnockProcessor.h"

#include "plugin/FactoryPresets.h"
#include "plugin/ShallowXml.h"
#include "plugin/StateProperties.h"

#include <cmath>

namespace
{
constexpr const char* stateVersion = "0.1";
constexpr const char* stateType = "Knock";
constexpr juce::uint32 stateMagic = 0x21324356; // "VC2!", the framework's wrapper
constexpr int maxStateBytes = 16 * 1024 * 1024;
constexpr int maxStateDepth = 8; // the state itself is two levels deep

/** Unwraps the framework's state block like its own reader does, but refuses an oversized block
    and text nested too deeply for the recursive parser. */
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || sizeInBytes > maxStateBytes)
        return {};

    if (juce::ByteOrder::littleEndianInt (data) != stateMagic)
        return {};

    const auto length =
        static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));

    if (length <= 0)
        return {};

    // Damaged UTF-8 is refused: a multi-byte lead just before the end would make the framework's
    // text reading step past the end of the buffer.
    const auto* bytes = static_cast<const char*> (data) + 8;
    const auto numBytes = std::min (sizeInBytes - 8, length);

    if (! juce::CharPointer_UTF8::isValidString (bytes, numBytes))
        return {};

    return knock::parseShallowXml (juce::String::fromUTF8 (bytes, numBytes), maxStateDepth);
}

/** A value that is not a finite number would stick in its parameter and silence the plug-in. The
    framework gives a parameter whose value is missing its default, so such a value is replaced by
    the parameter's current one instead: the parameter keeps what it had. */
void keepCurrentForNonFiniteValues (juce::ValueTree& tree,
                                    juce::AudioProcessorValueTreeState& state)
{
    static const juce::Identifier idProperty { "id" };
    static const juce::Identifier valueProperty { "value" };

    for (auto i = tree.getNumChildren(); --i >= 0;)
    {
        auto child = tree.getChild (i);

        if (! child.hasProperty (valueProperty)
            || std::isfinite (static_cast<float> (child.getProperty (valueProperty))))
            continue;

        if (auto* parameter = state.getParameter (child.getProperty (idProperty).toString()))
            child.setProperty (
                valueProperty, parameter->convertFrom0to1 (parameter->getValue()), nullptr);
        else
            tree.removeChild (i, nullptr);
    }
}

/** The stored factory preset index, or -1 when it names no entry of the table: a damaged or
    foreign state must not make every reader of the index check the table's bounds. */
int storedPresetIndex (const juce::var& stored)
{
    const auto numPresets = static_cast<double> (knock::getFactoryPresets().size());
    const auto index = static_cast<double> (stored);

    if (! std::isfinite (index) || index < 0.0 || index >= numPresets)
        return -1;

    return static_cast<int> (index);
}
} // namespace

void KnockProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    apvts.state.setProperty (knock::StateProperties::preset, currentPreset.load(), nullptr);
    apvts.state.setProperty (knock::StateProperties::version, stateVersion, nullptr);

    if (auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void KnockProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = readStateXml (data, sizeInBytes))
    {
        if (xml->getTagName().equalsIgnoreCase (stateType))
        {
            auto tree = juce::ValueTree::fromXml (*xml);
            keepCurrentForNonFiniteValues (tree, apvts);
            apvts.replaceState (tree);
        }
    }

    currentPreset.exchange (
        storedPresetIndex (apvts.state.getProperty (knock::StateProperties::preset, -1)));
    currentUserPreset =
        apvts.state.getProperty (knock::StateProperties::userPreset, juce::String()).toString();
    rememberedValues.clear();
}
