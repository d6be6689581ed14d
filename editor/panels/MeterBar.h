#pragma once

#include <juce_graphics/juce_graphics.h>

namespace knock
{
/** A horizontal meter that fills from the right edge by fraction (clamped to 0..1) of its
    width, over a dark track. */
void drawMeterBar (juce::Graphics& g,
                   juce::Rectangle<float> area,
                   float fraction,
                   juce::Colour colour);

/** The frame shared by the panels' meter strips: a dark rounded box and the caption at the left.
    Returns what is left of the inner area, right of the caption. */
juce::Rectangle<float>
drawMeterFrame (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& caption);

/** Draws a meter's reading in a slice of at most maxWidth from the right of area, removing it. */
void drawMeterReading (juce::Graphics& g,
                       juce::Rectangle<float>& area,
                       const juce::String& text,
                       float maxWidth);
} // namespace knock
