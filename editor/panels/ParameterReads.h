#pragma once

#include "plugin/KnockProcessor.h"

namespace knock
{
/** A parameter's current value in its own units, read lock-free; 0 for an unknown id. */
inline float readParameter (const KnockProcessor& processor, const juce::String& id)
{
    const auto* value = processor.apvts.getRawParameterValue (id);
    return value != nullptr ? value->load() : 0.0f;
}

/** A switch counts as on above the middle of its range. */
inline bool isSwitchOn (const KnockProcessor& processor, const juce::String& id)
{
    return readParameter (processor, id) > 0.5f;
}

/** A choice's index, the value truncated. */
inline int readChoice (const KnockProcessor& processor, const juce::String& id)
{
    return static_cast<int> (readParameter (processor, id));
}
} // namespace knock
