#pragma once

#include <juce_graphics/juce_graphics.h>

namespace knock
{
/** The editor's one way to make a font: the default sans face at a height, plain or bold.
    Everything that draws text goes through here, so a change of font API touches one file. */
inline juce::Font makeFont (float height, bool bold = false)
{
    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
}

/** The same font with extra letter spacing (a fraction of the height). */
inline juce::Font makeFont (float height, bool bold, float extraKerning)
{
    auto font = makeFont (height, bold);
    font.setExtraKerningFactor (extraKerning);
    return font;
}

/** Width of a text in a font, unrounded. */
inline float textWidthIn (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}
} // namespace knock
