#pragma once

#include "editor/panels/Live.h"

#include <functional>

namespace knock
{
/** A captioned horizontal meter of a reduction in dB (0 or more): jumps up at once, falls by a
    quarter of the distance per tick. */
class MeterStrip : public Live
{
public:
    MeterStrip (juce::String caption,
                juce::Colour colour,
                float range,
                std::function<float()> valueFunction);
    ~MeterStrip() override;

    void tick() override;
    void paint (juce::Graphics& g) override;

    juce::String caption;
    juce::Colour colour;
    float range;
    float shown = 0.0f;
    std::function<float()> valueFunction;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterStrip)
};
} // namespace knock
