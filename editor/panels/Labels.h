#pragma once

#include <juce_graphics/juce_graphics.h>

namespace knock
{
/** Width of a text in the bold interface font of that height and extra kerning. */
float textWidth (const juce::String& text, float height, float kerning);

/** Draws a one-line label in the interface font; text that does not fit is not shortened. */
void drawLabel (juce::Graphics& g,
                const juce::String& text,
                juce::Rectangle<float> area,
                juce::Colour colour,
                float height,
                bool bold,
                juce::Justification justification,
                float kerning);
} // namespace knock
