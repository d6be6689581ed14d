/*
 * Drawing helpers for the meter strips. The frame draws the caption at the left and returns the
 * space beside it. The reading call cuts a slice from the right of that space and shrinks the
 * caller's rectangle in place. The bar is drawn in whatever remains, filling leftward from its
 * right edge. Callers therefore draw the frame, then the reading, then the bar.
 */
#include "editor/panels/MeterBar.h"

#include "editor/Palette.h"
#include "editor/panels/Labels.h"

#include <cmath>

namespace knock
{
void drawMeterBar (juce::Graphics& g,
                   juce::Rectangle<float> area,
                   float fraction,
                   juce::Colour colour)
{
    // The negated test also rejects NaN sizes, because a NaN fails both comparisons.
    if (!(area.getWidth() > 0.0f && area.getHeight() > 0.0f))
        return;

    g.setColour (juce::Colour (0xff1d242d));
    g.fillRoundedRectangle (area, 3.0f);

    // A broken meter reading shows as an empty bar rather than a NaN-sized one.
    const auto clamped = std::isfinite (fraction) ? juce::jlimit (0.0f, 1.0f, fraction) : 0.0f;
    const auto length = area.getWidth() * clamped;

    // Fills under half a pixel are skipped, so a near-zero reading leaves the bare track rather
    // than a sliver.
    if (length >= 0.5f)
    {
        g.setColour (colour);
        g.fillRoundedRectangle (area.withLeft (area.getRight() - length), 3.0f);
    }
}

juce::Rectangle<float>
drawMeterFrame (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& caption)
{
    g.setColour (Palette::background);
    g.fillRoundedRectangle (bounds, 6.0f);

    // The caption and bar sit 10 px in from each side. A frame under 20 px wide yields an inner
    // area of zero width instead of a negative one.
    auto inner = juce::Rectangle<float> (bounds.getX() + 10.0f,
                                         bounds.getY(),
                                         juce::jmax (0.0f, bounds.getWidth() - 20.0f),
                                         bounds.getHeight());
    const auto captionWidth =
        juce::jmin (inner.getWidth(), textWidth (caption, 9.5f, 0.06f) + 10.0f);
    drawLabel (g,
               caption,
               inner.removeFromLeft (captionWidth),
               Palette::textMuted,
               9.5f,
               true,
               juce::Justification::centredLeft,
               0.06f);
    return inner;
}

void drawMeterReading (juce::Graphics& g,
                       juce::Rectangle<float>& area,
                       const juce::String& text,
                       float maxWidth)
{
    drawLabel (g,
               text,
               area.removeFromRight (juce::jmin (area.getWidth(), maxWidth)),
               Palette::text,
               11.0f,
               false,
               juce::Justification::centredRight,
               0.0f);
}
} // namespace knock
