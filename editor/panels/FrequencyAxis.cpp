#include "editor/panels/FrequencyAxis.h"

#include <cmath>

namespace knock
{
double xToFreq (float x, juce::Rectangle<float> area)
{
    // An area not laid out yet has no axis; its left edge stands for everything.
    if (!(area.getWidth() > 0.0f))
        return 20.0;

    const float position = (x - area.getX()) / area.getWidth();
    return 20.0 * std::pow (1000.0, static_cast<double> (position));
}

float freqToX (double hz, juce::Rectangle<float> area)
{
    const auto position = static_cast<float> (std::log (hz / 20.0) / std::log (1000.0));
    return position * area.getWidth() + area.getX();
}
} // namespace knock
