#pragma once

#include "dsp/PunchDetector.h"
#include "editor/panels/Live.h"

#include <array>
#include <vector>

class KnockProcessor;

namespace knock
{
/** The PUNCH picture: a synthetic hit for the current source before (grey) and after (gold) the
    engine's own punch shaper at the current settings. Computed on change, never from the audio. */
class HitShape : public Live
{
public:
    static constexpr double testRate = 48000.0;
    static constexpr int testLength = 14400; // 0.3 s
    static constexpr int onset = 400;
    static constexpr int numColumns = 160;
    static constexpr int columnLength = 90;
    static constexpr int lookahead = 48; // the engine's 1 ms at 48 kHz

    explicit HitShape (KnockProcessor& processor);

    /** Recomputes the two silhouettes when `punch`, `sustain`, `punchSpeed`, `source` or
        `punchOn` changed, then repaints. */
    void tick() override;
    void paint (juce::Graphics& g) override;

    /** The test hit for a source: silence until the onset, then a decaying tone with a short
        noise click, the same every time. */
    static std::vector<float> makeTestHit (int source);

    KnockProcessor& processor;
    PunchDetector detector;
    std::array<float, 5> cachedValues {-999.0f, -999.0f, -999.0f, -999.0f, -999.0f};
    std::array<float, numColumns> inputPeaks {};
    std::array<float, numColumns> outputPeaks {};

private:
    void recompute();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HitShape)
};
} // namespace knock
