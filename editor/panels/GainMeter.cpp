/*
 * Shows the PUNCH shaper's live gain from engine.punchGain. tick smooths the value and repaints
 * only on visible movement. paint draws a signed dB reading and a bar growing left or right from a
 * centre mark.
 */
#include "editor/panels/GainMeter.h"

#include "editor/Palette.h"
#include "editor/panels/MeterBar.h"
#include "plugin/KnockProcessor.h"

namespace knock
{
GainMeter::GainMeter (KnockProcessor& owner, juce::Colour barColour)
    : processor (owner), colour (barColour)
{
}

GainMeter::~GainMeter() = default;

void GainMeter::tick()
{
    // The atomic is read once per tick; non-finite values read as 0.
    auto gainDb = finiteOrZero (processor.engine.punchGain.load());
    // A larger swing either way shows at once; a smaller one eases in.
    if (!(std::abs (gainDb) > std::abs (shown)))
        gainDb = shown + (gainDb - shown) * 0.3f;

    const auto previous = shown;
    shown = gainDb;
    // Once the value settles within 0.02 dB, repainting stops.
    if (std::abs (shown - previous) > 0.02f)
        repaint();
}

void GainMeter::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    auto inner = drawMeterFrame (g, bounds, "GAIN NOW");

    // A plus sign only above 0.05, so a value that rounds to 0.0 is not written as +0.0; negative
    // values carry their own minus sign.
    const auto value = (shown > 0.05f ? "+" : "") + juce::String (shown, 1) + " dB";
    drawMeterReading (g, inner, value, 56.0f);

    // Leaves an 8 px right margin; the jmin stops it from taking more than the width that remains.
    inner.removeFromRight (juce::jmin (inner.getWidth(), 8.0f));
    // A 10 px bar centred vertically in the full bounds.
    const auto bar = inner.withY ((bounds.getHeight() - 10.0f) * 0.5f).withHeight (10.0f);
    if (bar.getWidth() <= 0.0f)
        return;

    g.setColour (juce::Colour (0xff1d242d));
    g.fillRoundedRectangle (bar, 3.0f);

    // +-24 dB fills one half of the bar.
    const auto centre = bar.getCentreX();
    // For example, with a 200 px bar, 12 dB fills 50 px right of centre; -30 dB clamps to -1 and
    // fills 100 px to the left.
    const auto fill = bar.getWidth() * 0.5f * juce::jlimit (-1.0f, 1.0f, shown / 24.0f);
    if (fill != 0.0f)
    {
        g.setColour (colour);
        const auto left = fill > 0.0f ? centre : centre + fill;
        g.fillRoundedRectangle ({left, bar.getY(), std::abs (fill), bar.getHeight()}, 3.0f);
    }

    g.setColour (Palette::textMuted);
    // The centre mark runs 3 px above and below the 10 px bar.
    g.fillRect (juce::Rectangle<float> (centre - 0.5f, bar.getY() - 3.0f, 1.0f, 16.0f));
}
} // namespace knock
