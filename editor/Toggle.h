/*
 * Declares the LED switch, whose `on` field holds the last state the parameter reported; paint
 * draws it and mouseDown inverts it.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace knock
{
/** A captioned switch with an LED, bound to a switch parameter. */
class Toggle : public juce::Component, public juce::SettableTooltipClient
{
public:
    // The parameter must exist, since the constructor attaches to it without a check in release
    // builds.
    Toggle (juce::AudioProcessorValueTreeState& state,
            const juce::String& parameterId,
            juce::Colour colour,
            const juce::String& caption);
    ~Toggle() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    juce::Colour colour;
    juce::String caption;
    // Written only by the attachment callback, never by a click directly.
    bool on = false;
    // Releasing this first in the destructor stops callbacks into a half-destroyed toggle.
    std::unique_ptr<juce::ParameterAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Toggle)
};
} // namespace knock
