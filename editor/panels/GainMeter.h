#pragma once

#include "editor/panels/Live.h"

class KnockProcessor;

namespace knock
{
/** PUNCH's "GAIN NOW": the shaper's current gain as a bar growing either way from the centre. */
class GainMeter : public Live
{
public:
    GainMeter (KnockProcessor& processor, juce::Colour colour);
    ~GainMeter() override;

    void tick() override;
    void paint (juce::Graphics& g) override;

    KnockProcessor& processor;
    juce::Colour colour;
    float shown = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GainMeter)
};
} // namespace knock
