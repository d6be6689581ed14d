/*
 * Draws the TONE picture by rebuilding the engine's filter chain from ten cached parameter values
 * and sampling its combined gain along the log frequency axis. tick copies the watched values
 * through takeChangedValues and repaints only when one changed. paint and responseDb each build a
 * fresh ToneSections from that cache. The order of watchedIds fixes the cache indices: 0 is the
 * low cut, 1..2 the low shelf gain and frequency, 3..5 the peak gain, frequency and Q, 6..7 the
 * high shelf, 8 the high cut and 9 toneOn.
 */
#include "editor/panels/EqCurve.h"

#include "dsp/Biquad.h"
#include "editor/Palette.h"
#include "editor/panels/FrequencyAxis.h"
#include "editor/panels/WatchedValues.h"
#include "plugin/ParamIds.h"

#include <algorithm>
#include <cmath>

namespace knock
{
namespace
{
// This order must match the cachedValues indices that ToneSections and paint read.
const std::array<const juce::String*, 10> watchedIds {&ParamIds::lowCut,
                                                      &ParamIds::lowGain,
                                                      &ParamIds::lowFreq,
                                                      &ParamIds::midGain,
                                                      &ParamIds::midFreq,
                                                      &ParamIds::midQ,
                                                      &ParamIds::highGain,
                                                      &ParamIds::highFreq,
                                                      &ParamIds::highCut,
                                                      &ParamIds::toneOn};

// Always designed at 48 kHz: the picture should not change with the host's rate.
constexpr double designRate = 48000.0;

/** The sections the engine runs for these settings. */
struct ToneSections
{
    explicit ToneSections (const std::array<float, 10>& v)
    {
        // The cuts at their extremes are skipped by the engine; the rest always run.
        if (v[0] > 20.5f)
            sections[count++].setHighPass (designRate, v[0], 0.707);
        // The shelves and the peak are always added, so count runs from 3 to 5 and never overruns
        // the five sections.
        sections[count++].setLowShelf (designRate, v[2], 0.7, v[1]);
        sections[count++].setPeak (designRate, v[4], v[5], v[3]);
        sections[count++].setHighShelf (designRate, v[7], 0.7, v[6]);
        if (v[8] < 19900.0f)
            sections[count++].setLowPass (designRate, v[8], 0.707);
    }

    double gainDb (double hz) const
    {
        auto magnitude = 1.0;
        for (int i = 0; i < count; ++i)
            magnitude *= sections[static_cast<size_t> (i)].magnitudeAt (designRate, hz);

        // Multiplying the magnitudes adds their dB; for example, two sections at 0.5 give 0.25,
        // about -12 dB. The -40 floor also stands in for a zero magnitude, whose log would be
        // minus infinity.
        return magnitude > 0.0 ? std::max (20.0 * std::log10 (magnitude), -40.0) : -40.0;
    }

    std::array<Biquad, 5> sections;
    int count = 0;
};
} // namespace

EqCurve::EqCurve (KnockProcessor& processorToUse) : processor (processorToUse) {}

void EqCurve::tick()
{
    if (takeChangedValues (processor, watchedIds, cachedValues))
        repaint();
}

// Each call designs the sections again from the cache, so the result always matches what paint
// draws.
double EqCurve::responseDb (double hz) const { return ToneSections (cachedValues).gainDb (hz); }

void EqCurve::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    g.setColour (Palette::background);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);

    // Too small for an axis: no width to spread the frequencies over, or no room between the
    // curve's margins.
    if (w < 1.0f || h < 4.0f)
        return;

    const juce::Rectangle<float> area (0.0f, 0.0f, w, h);
    const ToneSections tone (cachedValues);

    g.setColour (Palette::raised);
    // The 0 dB line sits at mid height.
    g.fillRect (0.0f, h / 2.0f, w, 1.0f);

    g.setColour (juce::Colour (0xff1f2730));
    // Grid lines at 100 Hz, 1 kHz and 10 kHz, placed with the same freqToX that FreqMarks uses for
    // its labels.
    for (const auto hz : {100.0, 1000.0, 10000.0})
        g.fillRect (freqToX (hz, area), 0.0f, 1.0f, h);

    juce::Path curve;
    // Samples every second pixel, and x may reach w, so the right edge is included.
    for (int x = 0; static_cast<float> (x) <= w; x += 2)
    {
        const auto db = tone.gainDb (xToFreq (static_cast<float> (x), area));
        // Maps +-18 dB to 3 px from each edge: with h 100, 0 dB gives 50, +18 dB gives 3 and -18
        // dB gives 97; the clamp keeps larger gains inside 2..h-2.
        const auto y = std::clamp (
            h / 2.0f - (h / 2.0f - 3.0f) * static_cast<float> (db) / 18.0f, 2.0f, h - 2.0f);

        if (x == 0)
            curve.startNewSubPath (0.0f, y);
        else
            curve.lineTo (static_cast<float> (x), y);
    }

    // The copy is closed back along the 0 dB line, so the tint covers the area between the curve
    // and zero.
    auto fill = curve;
    fill.lineTo (w, h / 2.0f);
    fill.lineTo (0.0f, h / 2.0f);
    fill.closeSubPath();

    const auto accent = accentColour (6);
    // With toneOn off, the fill and stroke drop to 35 % opacity.
    const auto alpha = cachedValues[9] > 0.5f ? 1.0f : 0.35f;

    g.setColour (accent.withAlpha (0.16f * alpha));
    g.fillPath (fill);
    g.setColour (accent.withMultipliedAlpha (alpha));
    g.strokePath (
        curve,
        juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace knock
