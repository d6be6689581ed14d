#pragma once

#include "editor/panels/Live.h"

#include <functional>

namespace knock
{
/** A line of text produced by a function, redrawn only when the text changes. */
class LiveText : public Live
{
public:
    LiveText (std::function<juce::String()> textFunction,
              juce::Colour colour,
              float fontHeight,
              bool bold,
              juce::Justification justification,
              bool boxed);
    ~LiveText() override;

    void tick() override;
    void paint (juce::Graphics& g) override;

    std::function<juce::String()> textFunction;
    juce::Colour colour;
    float fontHeight;
    bool bold;
    juce::Justification justification;
    bool boxed;
    juce::String text;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LiveText)
};
} // namespace knock
