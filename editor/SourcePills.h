#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class KnockProcessor;

namespace knock
{
/** The header strip that tells the detectors what is on the bus: one pill per source. The lit
    pill always shows the parameter; a click asks the processor to select that source, which may
    load the source's starter preset. */
class SourcePills : public juce::Component
{
public:
    explicit SourcePills (KnockProcessor& processor);
    ~SourcePills() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Called after every pill click with the source and the factory preset it loaded, or -1. */
    std::function<void (int source, int loadedPreset)> onSourceChanged;
    KnockProcessor& processor;
    juce::OwnedArray<juce::TextButton> pills;
    std::unique_ptr<juce::ParameterAttachment> sourceAttachment;

private:
    void clicked (int source);
    void showSource (float value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourcePills)
};
} // namespace knock
