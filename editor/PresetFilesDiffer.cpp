/*
 * Compares two preset file listings position by position, and reports a change on any length
 * difference or any mismatch at the same index.
 */
#include "editor/PresetFilesDiffer.h"

namespace knock
{
bool presetFilesDiffer (const juce::Array<juce::File>& a, const juce::Array<juce::File>& b)
{
    if (a.size() != b.size())
        return true;

    for (int i = 0; i < a.size(); ++i)
        if (a.getReference (i) != b.getReference (i))
            return true;

    return false;
}
} // namespace knock
