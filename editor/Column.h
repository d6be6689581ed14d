#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace knock
{
/** A vertical stack of components, each with a fixed height or a share of the space left. It
    lays its children out but does not own them. */
class Column : public juce::Component
{
public:
    explicit Column (int gap);
    ~Column() override;

    /** Appends a child; a height of 0 or less asks for a share of the remaining space. */
    Column& add (juce::Component& child, int height);

    void resized() override;

    std::vector<std::pair<juce::Component*, int>> entries;
    int gap = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Column)
};
} // namespace knock
