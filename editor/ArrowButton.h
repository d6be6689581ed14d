#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace knock
{
/** A small rounded button with a chevron, for stepping to the previous or next preset. */
class ArrowButton : public juce::Button
{
public:
    ArrowButton (const juce::String& buttonName, bool pointsRight);
    ~ArrowButton() override;

    void paintButton (juce::Graphics& g,
                      bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;

    bool pointsRight;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArrowButton)
};
} // namespace knock
