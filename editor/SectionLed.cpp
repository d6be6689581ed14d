/*
 * Draws a toggle button as a round dot, with a soft glow when it is on. The toggle state is tied
 * to a parameter through a ButtonParameterAttachment, so a click flips the state and the
 * attachment carries it to and from the parameter.
 */
#include "editor/SectionLed.h"

#include "editor/Palette.h"

namespace knock
{
namespace
{
constexpr float dotSize = 14.0f;
constexpr float glowSize = 20.0f;
} // namespace

SectionLed::SectionLed (juce::AudioProcessorValueTreeState& state,
                        const juce::String& parameterId,
                        juce::Colour ledColour)
    : juce::Button ("On"), colour (ledColour)
{
    setClickingTogglesState (true);
    // When the ID names no parameter, the LED gets no attachment and only toggles locally.
    if (auto* parameter = state.getParameter (parameterId))
        attachment = std::make_unique<juce::ButtonParameterAttachment> (
            *parameter, *this, state.undoManager);
}

// The attachment is released first in the destructor body, while the button it points at is still
// whole.
SectionLed::~SectionLed() { attachment.reset(); }

void SectionLed::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const juce::Rectangle<float> dot ((static_cast<float> (getWidth()) - dotSize) / 2.0f,
                                      (static_cast<float> (getHeight()) - dotSize) / 2.0f,
                                      dotSize,
                                      dotSize);
    if (getToggleState())
    {
        g.setColour (colour.withAlpha (0.25f));
        // The 20 px glow spans the 14 px dot plus 3 px on each side, so it sits centred on the
        // dot.
        g.fillEllipse (dot.getX() - 3.0f, dot.getY() - 3.0f, glowSize, glowSize);
        g.setColour (colour);
    }
    else
    {
        // When off, the dot brightens slightly more while the mouse is over it.
        g.setColour (Palette::track.brighter (shouldDrawButtonAsHighlighted ? 0.25f : 0.1f));
    }
    g.fillEllipse (dot);

    g.setColour (Palette::background.withAlpha (0.5f));
    g.drawEllipse (dot, 1.0f);
}
} // namespace knock
