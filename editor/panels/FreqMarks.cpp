/*
 * Writes three frequency labels above the EqCurve's grid lines. It reads the curve's bounds at
 * paint time and maps them with the same freqToX the curve uses. It takes no mouse clicks, so they
 * reach whatever lies beneath it.
 */
#include "editor/panels/FreqMarks.h"

#include "editor/Palette.h"
#include "editor/panels/EqCurve.h"
#include "editor/panels/FrequencyAxis.h"
#include "editor/panels/Labels.h"

namespace knock
{
FreqMarks::FreqMarks (EqCurve* curveToLabel) : curve (curveToLabel)
{
    setInterceptsMouseClicks (false, false);
}

void FreqMarks::paint (juce::Graphics& g)
{
    // Without a curve there is nothing to line up with, so nothing is drawn.
    if (curve == nullptr)
        return;

    // Read the curve's bounds now, so the labels follow it through every resize.
    const auto curveArea = curve->getBounds().toFloat();
    const auto ownX = static_cast<float> (getX());
    const auto h = static_cast<float> (getHeight());

    for (const auto& [hz, text] : {std::pair<double, const char*> {100.0, "100 Hz"},
                                   std::pair<double, const char*> {1000.0, "1 kHz"},
                                   std::pair<double, const char*> {10000.0, "10 kHz"}})
    {
        // The curve's bounds are in the shared parent's coordinates, so subtracting this
        // component's x gives a local x; the -30 centres the 60 px label box on the line.
        const auto x = freqToX (hz, curveArea) - ownX - 30.0f;
        drawLabel (g,
                   text,
                   {x, 0.0f, 60.0f, h},
                   Palette::textMuted,
                   10.0f,
                   false,
                   juce::Justification::centred,
                   0.0f);
    }
}
} // namespace knock
