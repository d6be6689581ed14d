/*
 * Draws a toggle button as a disc with a power icon. It is dim while toggled on (bypassed) and
 * teal with a faint ring while off, and it lightens on hover or press.
 */
#include "editor/PowerButton.h"

#include "editor/Palette.h"

namespace knock
{
PowerButton::PowerButton (const juce::String& buttonName) : juce::Button (buttonName)
{
    setClickingTogglesState (true);
}

void PowerButton::paintButton (juce::Graphics& g,
                               bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown)
{
    const auto bypassed = getToggleState();
    // f and e are the disc's width and height inside a 1 px margin, never negative.
    const auto f = juce::jmax (static_cast<float> (getWidth()) - 2.0f, 0.0f);
    const auto e = juce::jmax (static_cast<float> (getHeight()) - 2.0f, 0.0f);
    const auto cx = f / 2.0f + 1.0f;
    const auto cy = e / 2.0f + 1.0f;

    auto disc = bypassed ? Palette::control : Palette::track;
    if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
        disc = disc.brighter (0.12f);
    g.setColour (disc);
    g.fillEllipse (1.0f, 1.0f, f, e);

    if (!bypassed)
    {
        g.setColour (Palette::teal.withAlpha (0.25f));
        g.drawEllipse (2.0f, 2.0f, juce::jmax (f - 2.0f, 0.0f), juce::jmax (e - 2.0f, 0.0f), 2.0f);
    }

    // Angles run clockwise from twelve o'clock, so the arc's gap is at the top, around the stem.
    const auto r = 0.24f * f;
    juce::Path arc;
    // The arc sits 1 px below centre with a radius of 24% of the width; the stem runs from 3 px
    // above the arc's top down to 1 px above centre.
    arc.addCentredArc (
        cx, cy + 1.0f, r, r, 0.0f, 0.75f, juce::MathConstants<float>::twoPi - 0.75f, true);
    g.setColour (bypassed ? Palette::textDim : Palette::teal);
    g.strokePath (
        arc,
        juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.drawLine (cx, cy - r - 2.0f, cx, cy - 1.0f, 2.0f);
}
} // namespace knock
