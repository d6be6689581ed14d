/*
 * Stacks children top to bottom at full width. Each child gets either its fixed height or an equal
 * share of what fixed heights and gaps leave.
 */
#include "editor/Column.h"

namespace knock
{
Column::Column (int entryGap) : gap (entryGap) {}

Column::~Column() = default;

Column& Column::add (juce::Component& child, int height)
{
    entries.emplace_back (&child, height);
    addAndMakeVisible (child);
    return *this;
}

void Column::resized()
{
    const auto n = static_cast<int> (entries.size());
    int flexible = 0;
    int fixed = 0;
    for (const auto& entry : entries)
    {
        if (entry.second <= 0)
            ++flexible;
        else
            fixed += entry.second;
    }

    // Example: height 100, gap 4 and heights 20, 0, 0 give gaps of 8, fixed 20, free 72 and a
    // share of 36 each. With no flexible entries, jmax avoids dividing by zero and share goes
    // unused. Fixed heights are kept even when they overflow.
    const auto gaps = n >= 2 ? gap * (n - 1) : 0;
    const auto freeHeight = juce::jmax (getHeight() - gaps - fixed, 0);
    // The remainder of the division stays unused at the bottom.
    const auto share = freeHeight / juce::jmax (flexible, 1);

    int y = 0;
    for (const auto& [child, fixedHeight] : entries)
    {
        const auto height = fixedHeight > 0 ? fixedHeight : share;
        child->setBounds (0, y, getWidth(), height);
        y += height + gap;
    }
}
} // namespace knock
