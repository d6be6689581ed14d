#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace knock
{
/** Binds a choice parameter to the index a widget shows: the value rounded to the nearest index,
    stored and repainted only when it changes. The initial update has been sent on return. */
std::unique_ptr<juce::ParameterAttachment>
attachChoiceIndex (juce::RangedAudioParameter& parameter, juce::Component& widget, int& shownIndex);
} // namespace knock
