#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace knock
{
/** A captioned rotary control bound to one ranged parameter, with optional range captions under
    the ends of its dial. */
class Knob : public juce::Component
{
public:
    Knob (juce::AudioProcessorValueTreeState& state,
          const juce::String& parameterId,
          const juce::String& caption,
          juce::Colour colour);
    ~Knob() override;

    /** Captions under the left and right ends of the dial, shown in capitals; empty for none. */
    void setRangeCaptions (const juce::String& left, const juce::String& right);

    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    juce::Slider slider;
    juce::String leftCaption;
    juce::String rightCaption;
    juce::Label captionLabel;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace knock
