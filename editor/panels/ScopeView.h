#pragma once

#include "dsp/ScopeFifo.h"
#include "editor/panels/ScopeCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class KnockProcessor;

namespace knock
{
/** The scrolling strip of the bus's recent history: input and output envelopes, glue and smash
    gain reduction, hits and clipping, one frame of the engine's scope feed per pixel column with
    the newest at the right edge. The main view's timer calls tick. */
class ScopeView : public juce::Component
{
public:
    static constexpr int historySize = 1400;
    static constexpr int readSize = 512;

    explicit ScopeView (KnockProcessor& processor);
    ~ScopeView() override;

    /** Drains the engine's scope ring into the history, updates the held readouts, repaints. */
    void tick();

    void paint (juce::Graphics& g) override;

    /** The history slot of the i-th of the n newest frames, oldest first. */
    int ringIndex (int i, int n) const noexcept;

    /** Envelope height 0..1 of a frame's level extremes: 0 dBFS gives 1, -42 dBFS and below 0. */
    static float levelToY (float a, float b) noexcept;

    /** Where the plot lies at the current size, and which frames it shows. */
    struct Plot
    {
        float width = 0.0f, height = 0.0f; // the plot starts at (12, 28)
        float half = 0.0f;                 // 24 dB of reduction reaches down this far
        float base = 0.0f;                 // the line the level envelopes mirror around
        float amp = 0.0f;                  // envelope height at 0 dBFS
        int frames = 0;                    // the newest frames drawn, one per pixel
        float x0 = 0.0f;                   // x of the oldest drawn frame
    };
    Plot plot() const noexcept;

    /** The legend's entries, left to right: text and swatch colour. The hits entry names the
        current source; its text is made again only when the source changes. */
    const std::vector<std::pair<juce::String, juce::Colour>>& legendItems();

    /** The held readout of the glue (or smash) reduction, as drawn. */
    juce::String readout (bool smash) const;

    KnockProcessor& processor;
    std::vector<ScopeFrame> history;
    int writeIndex = 0;
    int count = 0;
    std::vector<ScopeFrame> readBuffer;
    float glueHold = 0.0f;
    float smashHold = 0.0f;

private:
    // Reused by paint, so the traces' points need no new buffers once they fill the plot.
    std::vector<float> scratch, upper, lower, bandTop, bandBottom;
    ScopeCanvas canvas;

    // What paint draws that only changes with the size, the source or a hold: made when it does.
    static constexpr size_t hitsItem = 4;
    std::vector<std::pair<juce::String, juce::Colour>> legend;
    int legendSource = -1; // none yet: choices count from 0
    struct Readout
    {
        float held = 0.0f;
        juce::String text;
    };
    Readout readouts[2]; // glue, smash
    juce::ColourGradient outputFill;
    float outputFillBase = 0.0f, outputFillAmp = 0.0f;
    juce::Path hitMark;

    const ScopeFrame& frame (const Plot& p, int i) const noexcept;
    void levelHeights (const Plot& p, bool output, std::vector<float>& heights) const;
    bool reductionYs (const Plot& p, bool smash, std::vector<float>& ys) const;
    static juce::Rectangle<float> gridArea (const Plot& p) noexcept;
    void paintGrid (juce::Graphics& g, const Plot& p) const;
    void paintMarks (juce::Graphics& g, const Plot& p);
    void paintLegend (juce::Graphics& g);
    const juce::String& readoutText (bool smash);
    const juce::ColourGradient& outputFillFor (const Plot& p);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopeView)
};
} // namespace knock
