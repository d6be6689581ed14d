#pragma once

#include <juce_core/juce_core.h>

/** Properties on the root of the saved parameter tree. */
namespace knock::StateProperties
{
inline const juce::Identifier preset { "preset" };
inline const juce::Identifier version { "version" };
inline const juce::Identifier userPreset { "userPreset" };
inline const juce::Identifier panel { "panel" };
} // namespace knock::StateProperties
