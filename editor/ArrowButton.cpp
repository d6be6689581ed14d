/*
 * Paints a button as a rounded rectangle, brightened while hovered or pressed, with a chevron that
 * points left or right as pointsRight says.
 */
#include "editor/ArrowButton.h"

#include "editor/Palette.h"

namespace knock
{
ArrowButton::ArrowButton (const juce::String& buttonName, bool right)
    : juce::Button (buttonName), pointsRight (right)
{
}

ArrowButton::~ArrowButton() = default;

void ArrowButton::paintButton (juce::Graphics& g,
                               bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown)
{
    // One pixel less than the bounds, drawn from 0.5, keeps the rectangle's edge inside the
    // component. jmax stops a zero-size button from giving a negative size.
    const auto w = juce::jmax (static_cast<float> (getWidth()) - 1.0f, 0.0f);
    const auto h = juce::jmax (static_cast<float> (getHeight()) - 1.0f, 0.0f);

    auto body = Palette::control;
    if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
        body = body.brighter (0.12f);
    g.setColour (body);
    g.fillRoundedRectangle (0.5f, 0.5f, w, h, 5.0f);

    const auto cx = w / 2.0f + 0.5f;
    const auto cy = h / 2.0f + 0.5f;
    // The chevron is 4 px wide and 10 px tall. Pointing right it runs from (cx - 2, cy - 5) to the
    // tip at (cx + 2, cy) and back to (cx - 2, cy + 5); a d of -2 mirrors it.
    const auto d = pointsRight ? 2.0f : -2.0f;
    juce::Path chevron;
    chevron.startNewSubPath (cx - d, cy - 5.0f);
    chevron.lineTo (cx + d, cy);
    chevron.lineTo (cx - d, cy + 5.0f);
    g.setColour (shouldDrawButtonAsHighlighted ? Palette::text : Palette::textDim);
    g.strokePath (
        chevron,
        juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace knock
