#pragma once

#include "editor/KnockLook.h"
#include "editor/KnockView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class KnockProcessor;

/** The plug-in's window: the main view at its design size, drawn through one scale transform,
    with the last scale remembered in the editor settings file. */
class KnockEditor : public juce::AudioProcessorEditor
{
public:
    explicit KnockEditor (KnockProcessor& processorToEdit);
    ~KnockEditor() override;

    void resized() override;

    knock::KnockLook look;
    knock::KnockView view;
    std::unique_ptr<juce::PropertiesFile> settings;
    bool constructing = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnockEditor)
};
