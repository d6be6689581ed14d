/*
 * Declares the layout builder and the three helpers it uses to add float, switch and choice
 * parameters, each tagged with the shared version hint.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace knock
{
using ValueToText = std::function<juce::String (float, int)>;

/** The 65 host parameters, in the order the host lists them. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// Adds a float parameter whose text comes from valueToText.
void addFloatParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                        const juce::String& id,
                        const juce::String& name,
                        const juce::NormalisableRange<float>& range,
                        float defaultValue,
                        ValueToText valueToText);

// Adds an on/off switch.
void addBoolParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                       const juce::String& id,
                       const juce::String& name,
                       bool defaultValue);

// Adds a choice parameter; defaultIndex indexes choices.
void addChoiceParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                         const juce::String& id,
                         const juce::String& name,
                         const juce::StringArray& choices,
                         int defaultIndex);
} // namespace knock
