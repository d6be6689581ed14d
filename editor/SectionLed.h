#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace knock
{
/** A module's on switch drawn as a round LED, bound to a switch parameter. */
class SectionLed : public juce::Button
{
public:
    SectionLed (juce::AudioProcessorValueTreeState& state,
                const juce::String& parameterId,
                juce::Colour colour);
    ~SectionLed() override;

    void paintButton (juce::Graphics& g,
                      bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;

    juce::Colour colour;
    std::unique_ptr<juce::ButtonParameterAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionLed)
};
} // namespace knock
