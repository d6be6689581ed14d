/*
 * Draws a help string in the soft text colour, wrapped to at most five lines and never shrunk, at
 * half alpha while disabled.
 */
#include "editor/Note.h"

#include "editor/Fonts.h"
#include "editor/Palette.h"

namespace knock
{
namespace
{
constexpr int maxLines = 5;
} // namespace

Note::Note (const juce::String& noteText, float height, juce::Justification noteJustification)
    : text (noteText), fontHeight (height), justification (noteJustification)
{
    // The second false lets clicks pass through child components too.
    setInterceptsMouseClicks (false, false);
}

Note::~Note() = default;

void Note::setText (const juce::String& newText)
{
    if (newText == text)
        return;
    text = newText;
    repaint();
}

void Note::paint (juce::Graphics& g)
{
    g.setColour (Palette::textSoft.withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.setFont (makeFont (fontHeight));
    // A minimum scale of 1 keeps lines from being squeezed.
    g.drawFittedText (text, getLocalBounds(), justification, maxLines, 1.0f);
}
} // namespace knock
