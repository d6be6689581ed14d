/*
 * Draws the PUNCH picture by running a synthetic hit offline through the panel's own PunchDetector
 * and comparing peak envelopes before and after. tick watches five parameters, and on a change
 * recompute re-prepares the detector. It then builds the hit for the source and applies the gain
 * one lookahead late, as the engine does. It reduces both signals to 160 column peaks of 90
 * samples each, which covers all 14400 samples. paint scales both silhouettes by the larger of the
 * two maxima, so grey and gold are directly comparable.
 */
#include "editor/panels/HitShape.h"

#include "editor/Palette.h"
#include "editor/panels/WatchedValues.h"
#include "plugin/ParamIds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace knock
{
namespace
{
struct TestHit
{
    // The tone frequency in Hz and the decay time constants of the tone and the click, in seconds.
    double toneHz, toneDecaySeconds, clickSeconds;
};

// A hit that suits each source; KIT and ROOM share the generic one.
TestHit testHitFor (int source)
{
    // Sources 1 to 4 have their own hits; every other value gets the generic 80 Hz hit.
    switch (source)
    {
        case 1:
            return {55.0, 0.16, 0.004};
        case 2:
            return {190.0, 0.09, 0.004};
        case 3:
            return {6000.0, 0.03, 0.01};
        case 4:
            return {110.0, 0.16, 0.004};
        default:
            return {80.0, 0.16, 0.004};
    }
}

// This order gives the cachedValues indices 0..4 that recompute reads.
const std::array<const juce::String*, 5> watchedIds {&ParamIds::punch,
                                                     &ParamIds::sustain,
                                                     &ParamIds::punchSpeed,
                                                     &ParamIds::source,
                                                     &ParamIds::punchOn};

// Closed silhouette over the baseline 3 px above the bottom; the square root keeps quiet tails
// visible.
juce::Path
silhouette (const std::array<float, HitShape::numColumns>& peaks, float m, float w, float h)
{
    // The baseline is 3 px above the bottom; a full-level peak reaches 4 px from the top, since h
    // - 3 - (h - 7) = 4.
    const auto baseline = h - 3.0f;
    juce::Path path;
    path.startNewSubPath (4.0f, baseline);

    for (int i = 0; i < HitShape::numColumns; ++i)
    {
        const auto level = std::clamp (peaks[static_cast<size_t> (i)] / m, 0.0f, 1.0f);
        // i / 159 runs from 0 to 1 over the 160 columns, spanning x 4 to w - 4; a level of 0.25
        // rises to half the height because of the square root.
        path.lineTo (4.0f + (w - 8.0f) * static_cast<float> (i) / 159.0f,
                     baseline - std::sqrt (level) * (h - 7.0f));
    }

    path.lineTo (w - 4.0f, baseline);
    path.closeSubPath();
    return path;
}
} // namespace

HitShape::HitShape (KnockProcessor& processorToUse) : processor (processorToUse)
{
    detector.prepare (testRate);
}

std::vector<float> HitShape::makeTestHit (int source)
{
    const auto hit = testHitFor (source);
    const auto twoPi = 2.0 * 3.14159265358979323846;
    std::vector<float> input (static_cast<size_t> (testLength), 0.0f);
    // The fixed seed makes the noise, and so the picture, identical on every call.
    std::uint32_t noise = 7;

    // The decays and the tone step by constant factors per sample: the same values as evaluating
    // each exponential and sine afresh (to far below float precision), a few times faster.
    const auto step = 1.0 / testRate;
    const auto clickStep = std::exp (-step / hit.clickSeconds);
    const auto toneStep = std::exp (-step / hit.toneDecaySeconds);
    const auto cosStep = std::cos (twoPi * hit.toneHz * step);
    const auto sinStep = std::sin (twoPi * hit.toneHz * step);
    double click = 1.0, tone = 1.0, sine = 0.0, cosine = 1.0;

    // Samples before the onset stay zero: 400 samples, about 8.3 ms at 48 kHz.
    for (int j = onset; j < testLength; ++j)
    {
        // A 32-bit xorshift step with shifts 13, 17 and 5.
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        // The top 24 bits are scaled into 0..1 and then mapped into -1..1.
        const auto n = static_cast<double> (noise >> 8) * (1.0 / 16777216.0) * 2.0 - 1.0;
        // The noise click is at 0.25 and the tone at 0.5, each scaled by its own decay.
        input[static_cast<size_t> (j)] = static_cast<float> (click * n * 0.25 + sine * 0.5 * tone);

        click *= clickStep;
        tone *= toneStep;
        // Rotates the (cosine, sine) pair by one sample's angle; the temporary keeps the old sine
        // for the cosine update.
        const auto nextSine = sine * cosStep + cosine * sinStep;
        cosine = cosine * cosStep - sine * sinStep;
        sine = nextSine;
    }

    return input;
}

void HitShape::tick()
{
    if (!takeChangedValues (processor, watchedIds, cachedValues))
        return;

    recompute();
    repaint();
}

void HitShape::recompute()
{
    // The choice value is truncated to an integer source index.
    const auto source = static_cast<int> (cachedValues[3]);
    const auto on = cachedValues[4] > 0.5f;
    // The percentages become 0..1; with punchOn off both amounts are zero, so the picture shows
    // the shaper at zero amounts.
    const auto punchAmount = on ? cachedValues[0] * 0.01f : 0.0f;
    const auto sustainAmount = on ? cachedValues[1] * 0.01f : 0.0f;

    // From a fresh detector every time, so the picture never depends on earlier settings.
    detector.prepare (testRate);
    detector.setSource (source, cachedValues[2]);

    const auto input = makeTestHit (source);
    std::vector<float> output (input.size(), 0.0f);

    for (size_t j = 0; j < input.size(); ++j)
    {
        float trigger = 0.0f;
        // The hit is both the signal and its own detection input; the trigger output is not used.
        const auto g = detector.process (input[j], input[j], punchAmount, sustainAmount, trigger);
        // The engine applies the gain to the input one lookahead late.
        output[j] = j >= static_cast<size_t> (lookahead) ? g * input[j - lookahead] : 0.0f;
    }

    for (int c = 0; c < numColumns; ++c)
    {
        auto inPeak = 0.0f, outPeak = 0.0f;

        // The input is read one lookahead late as well, so grey and gold line up in time; for k
        // below the lookahead only the output counts.
        for (int k = c * columnLength; k < (c + 1) * columnLength; ++k)
        {
            if (k >= lookahead)
                inPeak = std::max (inPeak, std::abs (input[static_cast<size_t> (k - lookahead)]));
            outPeak = std::max (outPeak, std::abs (output[static_cast<size_t> (k)]));
        }

        inputPeaks[static_cast<size_t> (c)] = inPeak;
        outputPeaks[static_cast<size_t> (c)] = outPeak;
    }
}

void HitShape::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    g.setColour (Palette::background);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);

    // The 0.0001 floor avoids dividing by zero in silhouette when every peak is zero.
    const auto m = std::max ({0.0001f,
                              *std::max_element (inputPeaks.begin(), inputPeaks.end()),
                              *std::max_element (outputPeaks.begin(), outputPeaks.end())});
    const auto inputPath = silhouette (inputPeaks, m, w, h);
    const auto outputPath = silhouette (outputPeaks, m, w, h);
    const auto accent = accentColour (0);

    // Grey and gold fills first, then the gold outline, then the thin grey outline on top, so the
    // input stays visible under the output.
    g.setColour (juce::Colour (0x804a5562));
    g.fillPath (inputPath);
    g.setColour (accent.withAlpha (static_cast<juce::uint8> (0x33)));
    g.fillPath (outputPath);
    g.setColour (accent);
    g.strokePath (outputPath, juce::PathStrokeType (1.6f));
    g.setColour (juce::Colour (0xff8b97a5));
    g.strokePath (inputPath, juce::PathStrokeType (1.0f));
}
} // namespace knock
