#pragma once

#include "editor/panels/ParameterReads.h"

#include <array>
#include <cstddef>

namespace knock
{
/** Reads the watched parameters; when any differs from what was drawn last (a NaN always
    differs), takes all of them and returns true. */
template <std::size_t N>
bool takeChangedValues (const KnockProcessor& processor,
                        const std::array<const juce::String*, N>& ids,
                        std::array<float, N>& cachedValues)
{
    std::array<float, N> current {};
    bool changed = false;

    for (std::size_t i = 0; i < N; ++i)
    {
        current[i] = readParameter (processor, *ids[i]);
        changed = changed || !(current[i] == cachedValues[i]);
    }

    if (changed)
        cachedValues = current;

    return changed;
}
} // namespace knock
