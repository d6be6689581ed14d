#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace knock
{
/** A row of pill buttons bound to one choice parameter (one pill per choice) or to one switch
    (a single pill). The pills show only what the parameter reports back. */
class Pills : public juce::Component
{
public:
    Pills (juce::AudioProcessorValueTreeState& state,
           const juce::String& parameterId,
           juce::Colour colour,
           const juce::String& caption);
    ~Pills() override;

    /** Gives every pill the same tooltip. */
    void setTooltip (const juce::String& text);

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Colour colour;
    juce::String caption;
    juce::StringArray choices;
    bool isSwitch = false;
    juce::OwnedArray<juce::TextButton> buttons;
    std::unique_ptr<juce::ParameterAttachment> attachment;

private:
    void showValue (float value);
    void clicked (int index);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pills)
};
} // namespace knock
