/*
 * A live view that polls the engine's sidechainActive flag on each tick and repaints only when the
 * flag flips. It paints a right-aligned status label with a dot 6 px to its left, and a halo
 * around the dot when active.
 */
#include "editor/panels/ScStatus.h"

#include "editor/Palette.h"
#include "editor/panels/Labels.h"
#include "plugin/KnockProcessor.h"

namespace knock
{
ScStatus::ScStatus (KnockProcessor& owner) : processor (owner) {}

ScStatus::~ScStatus() = default;

void ScStatus::tick()
{
    const auto now = processor.engine.sidechainActive.load();
    if (now != active)
    {
        active = now;
        repaint();
    }
}

void ScStatus::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const juce::String label (active ? "SIDECHAIN IN" : "NO SIDECHAIN");

    const auto labelWidth = juce::jmin (w, textWidth (label, 10.0f, 0.06f) + 2.0f);
    drawLabel (g,
               label,
               {w - labelWidth, 0.0f, labelWidth, h},
               active ? Palette::teal : Palette::textMuted,
               10.0f,
               true,
               juce::Justification::centredRight,
               0.06f);

    auto remaining = juce::jmax (0.0f, w - labelWidth);
    remaining -= juce::jmin (remaining, 6.0f);
    const auto slice = juce::jmin (remaining, 8.0f);
    // Worked: a width of 120 with a 90 px label leaves 30, then 24 after the gap, so the 8 px dot
    // spans 16 to 24. When the label fills the whole width, the dot is centred on x 0.
    const auto dotX = remaining - slice + (slice - 8.0f) * 0.5f;
    const auto dotY = (h - 8.0f) * 0.5f;

    if (active)
    {
        g.setColour (juce::Colour (0x4c36c9b0));
        g.fillEllipse (dotX - 3.0f, dotY - 3.0f, 14.0f, 14.0f);
    }

    g.setColour (active ? Palette::teal : juce::Colour (0xff3a4552));
    g.fillEllipse (dotX, dotY, 8.0f, 8.0f);
}
} // namespace knock
