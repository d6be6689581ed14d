/*
 * Shows a string pulled from a function on each tick and repaints only when it differs from the
 * one last drawn. Paint draws it in one colour and font, fitted to at most three lines, optionally
 * on a rounded box with a 10 px side inset.
 */
#include "editor/panels/LiveText.h"

#include "editor/Fonts.h"
#include "editor/Palette.h"

namespace knock
{
LiveText::LiveText (std::function<juce::String()> function,
                    juce::Colour textColour,
                    float height,
                    bool isBold,
                    juce::Justification placement,
                    bool isBoxed)
    : textFunction (std::move (function))
    , colour (textColour)
    , fontHeight (height)
    , bold (isBold)
    , justification (placement)
    , boxed (isBoxed)
{
    // The text reacts to nothing, so clicks pass through to whatever lies beneath.
    setInterceptsMouseClicks (false, false);
}

LiveText::~LiveText() = default;

void LiveText::tick()
{
    auto next = textFunction();
    // Comparing first keeps an unchanging text from triggering a repaint on every tick.
    if (next != text)
    {
        text = std::move (next);
        repaint();
    }
}

void LiveText::paint (juce::Graphics& g)
{
    if (boxed)
    {
        g.setColour (Palette::background);
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
    }

    g.setColour (colour);
    g.setFont (makeFont (fontHeight, bold));

    const auto inset = boxed ? 10 : 0;
    const juce::Rectangle<int> area (
        inset, 0, juce::jmax (0, getWidth() - 2 * inset), juce::jmax (0, getHeight()));
    if (area.isEmpty())
        return;

    g.drawFittedText (text, area, justification, 3, 1.0f);
}
} // namespace knock
