#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace knock
{
/** The header's round bypass button; its toggle state on means bypass is engaged. */
class PowerButton : public juce::Button
{
public:
    explicit PowerButton (const juce::String& buttonName);

    void paintButton (juce::Graphics& g,
                      bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PowerButton)
};
} // namespace knock
