/*
 * Builds the TONE panel: three sections with three knobs each, under one EQ curve and a row of
 * frequency marks that span all three. The curve is added as a live child, so it is ticked. The
 * marks are only owned, so they are neither ticked nor clickable. resized runs the base layout
 * first and then places the curve and marks from the first and last sections' bounds.
 */
#include "editor/panels/TonePanel.h"

#include "editor/Knob.h"
#include "editor/panels/EqCurve.h"
#include "editor/panels/FreqMarks.h"
#include "plugin/KnockProcessor.h"
#include "plugin/ParamIds.h"

namespace knock
{
TonePanel::TonePanel (KnockProcessor& p)
    : Panel (p,
             6,
             "EQ on the whole bus: cut the lows and highs, shelves at each end and a bell for the "
             "middle.",
             true)
{
    const auto low = addSection ("Low", 340.0f);
    const auto mid = addSection ("Mid", 340.0f);
    const auto high = addSection ("High", 340.0f);

    // The curve is also kept in a member so that resized can position it after the base layout.
    curve = new EqCurve (p);
    addLive (curve);
    // The marks only label the curve's grid: not ticked, and clicks pass through.
    marks = addOwned (new FreqMarks (curve));

    auto* lowCut = addKnob (ParamIds::lowCut, "Low Cut", "High-pass filter (20 Hz = off).", {}, {});
    auto* lowGain = addKnob (ParamIds::lowGain, "Low", "Low shelf.", {}, {});
    auto* lowFreq = addKnob (ParamIds::lowFreq, "Freq", "Where the low shelf sits.", {}, {});
    auto* midGain = addKnob (
        ParamIds::midGain, "Mid", "A bell in the middle: cut the box, boost the crack.", {}, {});
    auto* midFreq = addKnob (ParamIds::midFreq, "Freq", "Where the bell sits.", {}, {});
    auto* midQ = addKnob (ParamIds::midQ, "Q", "How narrow the bell is.", "Wide", "Tight");
    auto* highGain = addKnob (ParamIds::highGain, "High", "High shelf.", {}, {});
    auto* highFreq = addKnob (ParamIds::highFreq, "Freq", "Where the high shelf sits.", {}, {});
    auto* highCut =
        addKnob (ParamIds::highCut, "High Cut", "Low-pass filter (20 kHz = off).", {}, {});

    setLowerRow (low, {{lowCut, 1.0f}, {lowGain, 1.0f}, {lowFreq, 1.0f}});
    setLowerRow (mid, {{midGain, 1.0f}, {midFreq, 1.0f}, {midQ, 1.0f}});
    setLowerRow (high, {{highGain, 1.0f}, {highFreq, 1.0f}, {highCut, 1.0f}});
}

TonePanel::~TonePanel() = default;

void TonePanel::resized()
{
    Panel::resized();
    // The placement below measures from the first and last sections, so it runs only when there
    // are exactly three.
    if (sections.size() != 3)
        return;

    const auto first = sections.front().bounds;
    const auto last = sections.back().bounds;
    // From the first section's inner left edge to the last one's inner right edge.
    auto span = last.getX() - first.getX();
    if (last.getWidth() - 28 > 0)
        span += last.getWidth() - 28;

    curve->setBounds (first.getX() + 14, first.getY() + 41, juce::jmax (0, span), 38);
    // The marks start clear of the first section's title and label the curve's grid lines.
    marks->setBounds (first.getX() + 134, first.getY() + 9, juce::jmax (0, span - 120), 26);
}
} // namespace knock
