/*
 * Draws a captioned switch with an LED, bound to a parameter through a ParameterAttachment. `on`
 * mirrors the parameter: it changes only in the attachment callback, which also repaints. A click
 * sends the opposite value as one gesture, and paint draws the box, LED and caption from `on`,
 * dimmed when disabled.
 */
#include "editor/Toggle.h"

#include "editor/Fonts.h"
#include "editor/Palette.h"

namespace knock
{
namespace
{
constexpr float boxHeightMax = 30.0f;
constexpr float ledSize = 8.0f;
constexpr float ledLeft = 10.0f;
constexpr float glowSize = 14.0f;
constexpr float captionLeft = 26.0f;
const juce::Colour ledOff {0xff3a4552};
} // namespace

Toggle::Toggle (juce::AudioProcessorValueTreeState& state,
                const juce::String& parameterId,
                juce::Colour ledColour,
                const juce::String& captionText)
    : colour (ledColour), caption (captionText.toUpperCase())
{
    auto* parameter = state.getParameter (parameterId);
    jassert (parameter != nullptr);

    attachment = std::make_unique<juce::ParameterAttachment> (
        *parameter,
        [this] (float value)
        {
            // Any reported value above 0.5 counts as on, and a repaint happens only when the state
            // actually flips.
            const auto isOn = value > 0.5f;
            if (isOn != on)
            {
                on = isOn;
                repaint();
            }
        },
        nullptr);
    // Sets the LED from the parameter's current value at construction.
    attachment->sendInitialUpdate();
}

Toggle::~Toggle() { attachment.reset(); }

void Toggle::mouseDown (const juce::MouseEvent&)
{
    // The LED follows only what the parameter reports back.
    if (isEnabled())
        attachment->setValueAsCompleteGesture (on ? 0.0f : 1.0f);
}

void Toggle::paint (juce::Graphics& g)
{
    const auto a = isEnabled() ? 1.0f : 0.4f;
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto bh = juce::jmin (boxHeightMax, h);
    const juce::Rectangle<float> box (0.0f, (h - bh) / 2.0f, w, bh);

    g.setColour (Palette::background);
    g.fillRoundedRectangle (box, 7.0f);
    g.setColour (Palette::raised);
    g.drawRoundedRectangle (box.reduced (0.5f), 7.0f, 1.0f);

    // In a box narrower than 28 px the LED moves to stay inside.
    auto ledX = ledLeft;
    if (w < 28.0f)
        ledX = ledLeft + (juce::jmin (juce::jmax (w - 20.0f, 0.0f), ledSize) - ledSize) / 2.0f;
    const juce::Rectangle<float> led (ledX, box.getCentreY() - ledSize / 2.0f, ledSize, ledSize);

    if (on)
    {
        g.setColour (colour.withAlpha (0.3f * a));
        // The 14 px glow spans the 8 px LED plus 3 px on each side.
        g.fillEllipse (led.getX() - 3.0f, led.getY() - 3.0f, glowSize, glowSize);
        g.setColour (colour.withMultipliedAlpha (a));
    }
    else
    {
        g.setColour (ledOff.withMultipliedAlpha (a));
    }
    g.fillEllipse (led);

    g.setColour (Palette::text.withMultipliedAlpha (a));
    g.setFont (makeFont (10.5f, true, 0.06f));
    g.drawText (
        caption,
        juce::Rectangle<float> (captionLeft, box.getY(), juce::jmax (w - captionLeft, 0.0f), bh),
        juce::Justification::centredLeft,
        true);
}
} // namespace knock
