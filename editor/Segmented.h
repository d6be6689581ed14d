#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace knock
{
/** A row of segments for a choice parameter; segment i stands for choice i. */
class Segmented : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** Empty labels take the choice parameter's own names. */
    Segmented (juce::AudioProcessorValueTreeState& state,
               const juce::String& parameterId,
               juce::Colour colour,
               const juce::StringArray& labels);
    ~Segmented() override;

    /** Each segment's rectangle, in the component's coordinates; shared by painting and clicks. */
    std::vector<juce::Rectangle<float>> segmentBounds() const;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    juce::Colour colour;
    juce::StringArray labels;
    int selected = 0;
    std::unique_ptr<juce::ParameterAttachment> attachment;

private:
    juce::Rectangle<float> box() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Segmented)
};
} // namespace knock
