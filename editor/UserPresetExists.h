#pragma once

#include <juce_core/juce_core.h>

namespace knock
{
/** True when saving under this name would replace an existing preset file of the user preset
    folder. Names resolve only inside that folder, exactly as the save itself resolves them. */
bool userPresetExists (const juce::String& name);
} // namespace knock
