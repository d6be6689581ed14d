/*
 * Measures and draws one-line interface text through makeFont, so widths and drawn text use the
 * same font for the same height and kerning.
 */
#include "editor/panels/Labels.h"

#include "editor/Fonts.h"

namespace knock
{
float textWidth (const juce::String& text, float height, float kerning)
{
    // Always measures the bold font, so it matches drawLabel only for bold labels.
    return textWidthIn (makeFont (height, true, kerning), text);
}

void drawLabel (juce::Graphics& g,
                const juce::String& text,
                juce::Rectangle<float> area,
                juce::Colour colour,
                float height,
                bool bold,
                juce::Justification justification,
                float kerning)
{
    g.setColour (colour);
    g.setFont (makeFont (height, bold, kerning));
    g.drawText (text, area, justification, false);
}
} // namespace knock
