/*
 * A meter of a dB reduction fed by a polled function. Each tick smooths the value and repaints
 * only when the shown value moves by more than 0.01. Paint writes the value negated as a reading
 * and draws a bar scaled by the full-scale range.
 */
#include "editor/panels/MeterStrip.h"

#include "editor/panels/MeterBar.h"

namespace knock
{
MeterStrip::MeterStrip (juce::String captionText,
                        juce::Colour barColour,
                        float fullScale,
                        std::function<float()> function)
    : caption (std::move (captionText))
    , colour (barColour)
    , range (fullScale)
    , valueFunction (std::move (function))
{
}

MeterStrip::~MeterStrip() = default;

void MeterStrip::tick()
{
    auto value = finiteOrZero (valueFunction());
    // Rises are taken whole, while falls and equal values move a quarter of the way. For example,
    // shown 8 with a new value of 0 gives 6, then 4.5.
    if (!(value > shown))
        value = shown + (value - shown) * 0.25f;

    const auto previous = shown;
    shown = value;
    if (std::abs (shown - previous) > 0.01f)
        repaint();
}

void MeterStrip::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    auto inner = drawMeterFrame (g, bounds, caption);

    const auto number = shown < 0.05f ? juce::String ("0.0") : "-" + juce::String (shown, 1);
    drawMeterReading (g, inner, number + " dB", 50.0f);

    inner.removeFromRight (juce::jmin (inner.getWidth(), 8.0f));
    const auto bar = inner.withY ((bounds.getHeight() - 10.0f) * 0.5f).withHeight (10.0f);
    drawMeterBar (g, bar, shown / range, colour);
}
} // namespace knock
