#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace knock
{
class EqCurve;

/** "100 Hz", "1 kHz" and "10 kHz" written exactly above the EQ curve's grid lines, wherever the
    curve is laid out. */
class FreqMarks : public juce::Component
{
public:
    /** The curve is not owned; it must share this component's parent and outlive it. */
    explicit FreqMarks (EqCurve* curve);

    void paint (juce::Graphics& g) override;

    EqCurve* curve = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FreqMarks)
};
} // namespace knock
