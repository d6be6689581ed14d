#pragma once

#include "editor/panels/Live.h"

#include <array>

class KnockProcessor;

namespace knock
{
/** The TONE picture: the combined response of the five tone sections, designed with the engine's
    own filter designers at 48 kHz, over 20 Hz..20 kHz and +-18 dB. */
class EqCurve : public Live
{
public:
    explicit EqCurve (KnockProcessor& processor);

    /** Repaints when one of the ten tone parameters changed. */
    void tick() override;
    void paint (juce::Graphics& g) override;

    /** The drawn response at a frequency, in dB, never below -40. */
    double responseDb (double hz) const;

    KnockProcessor& processor;
    /** `lowCut`, `lowGain`, `lowFreq`, `midGain`, `midFreq`, `midQ`, `highGain`, `highFreq`,
        `highCut`, `toneOn`, in their own units. */
    std::array<float, 10> cachedValues {};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqCurve)
};
} // namespace knock
