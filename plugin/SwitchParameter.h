#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace knock
{
/** An on/off parameter that reads back as exactly 0 or 1.

    A host may send any value between 0 and 1; the switch acts on it as on from 0.5 up, and the
    state keeps only on or off. Reading back the raw value would let a host see 0.28 before a save
    and 0 after the restore, so the value reported is the on/off the switch acts on. */
class SwitchParameter : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;

    /** 1 when on, 0 when off, whatever value between them was last set. */
    float getValue() const override;
};
} // namespace knock
