#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace knock
{
/** One stored parameter setting, in the parameter's own units (a choice as its index, a switch as 0
 * or 1). */
struct PresetValue
{
    juce::String paramId;
    float value = 0.0f;
};

/** A factory preset: the parameters it sets away from their defaults. Its table position is its
 * identity. */
struct FactoryPreset
{
    juce::String name;
    juce::String category;
    juce::String description;
    std::vector<PresetValue> values;
    bool isStarter = false;
};

/** The 34 factory presets, grouped by category; built on first use and never changed. */
const std::vector<FactoryPreset>& getFactoryPresets();
} // namespace knock
