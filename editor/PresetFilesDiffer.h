#pragma once

#include <juce_core/juce_core.h>

namespace knock
{
/** True when two listings of preset files differ in length or in any position: the same files in
    another order count as a change, since the chooser numbers its entries by position. */
bool presetFilesDiffer (const juce::Array<juce::File>& a, const juce::Array<juce::File>& b);
} // namespace knock
