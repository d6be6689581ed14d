#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace knock
{
/** A short wrapped help text; clicks pass through to what lies behind it. */
class Note : public juce::Component
{
public:
    Note (const juce::String& text, float fontHeight, juce::Justification justification);
    ~Note() override;

    /** Changes the text, repainting only when it differs. */
    void setText (const juce::String& newText);

    void paint (juce::Graphics& g) override;

    juce::String text;
    float fontHeight = 11.0f;
    juce::Justification justification;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Note)
};
} // namespace knock
