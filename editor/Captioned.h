#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace knock
{
/** A caption above one control, in the case it was written. It does not own the control. */
class Captioned : public juce::Component
{
public:
    Captioned (const juce::String& caption, juce::Component& child);
    ~Captioned() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::String caption;
    juce::Component* child = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Captioned)
};
} // namespace knock
