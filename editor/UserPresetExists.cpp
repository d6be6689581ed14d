#include "editor/UserPresetExists.h"

#include "plugin/KnockProcessor.h"

namespace knock
{
bool userPresetExists (const juce::String& name)
{
    // The processor gives no file for a name that would land outside the preset folder.
    const auto file = KnockProcessor::userPresetFile (name);
    return file != juce::File() && file.existsAsFile();
}
} // namespace knock
