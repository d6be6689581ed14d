/*
 * Computes the curves behind the module pictures and draws the DRIVE, BOOM and ROOM views. Free
 * functions supply the tile thumbnails and the room envelope. Each view polls a fixed list of
 * parameters in tick through takeChangedValues into its cachedValues array, repaints when that
 * returns true, and paints from the cache alone. Each cache is indexed in the order of its
 * matching id list, so the list and the reading code must stay in step. TailView and roomTileCurve
 * both use roomEnvelope, so the tile and the full picture share one shape.
 */
#include "editor/panels/ModulePictures.h"

#include "dsp/DriveShape.h"
#include "dsp/NoteSnap.h"
#include "editor/Palette.h"
#include "editor/panels/Labels.h"
#include "editor/panels/WatchedValues.h"
#include "plugin/ParamIds.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace knock
{
namespace
{
constexpr float pi = 3.14159265358979f;

// How hard each drive tile pushes its test sine (TAPE, TUBE, CRUNCH, FUZZ, FOLD).
constexpr std::array<float, 5> driveTileGains {2.5f, 2.5f, 2.2f, 2.0f, 4.0f};

// Below this the decay would divide zero by zero; a thousandth of a second is already instant.
constexpr float shortestDecaySeconds = 0.001f;

// The gate, once shut, lets the level fall by 1/e every 4 ms.
float closedGate (float sinceGateMs) { return std::exp (-sinceGateMs / 4.0f); }

// Shared 1 px stroke for BoomView's envelope outline.
const juce::PathStrokeType thinLine (1.0f);

void fillBackground (juce::Graphics& g, const juce::Component& view)
{
    g.setColour (Palette::background);
    g.fillRoundedRectangle (view.getLocalBounds().toFloat(), 6.0f);
}

// Writes the span text in the top-right corner, inset 6 px sideways and 2 px down. Sizes are
// clamped at zero so a tiny view gets an empty box.
void drawSpanLabel (juce::Graphics& g, const juce::String& text, float w, float h)
{
    drawLabel (g,
               text,
               {6.0f, 2.0f, std::max (0.0f, w - 12.0f), std::max (0.0f, h - 4.0f)},
               Palette::textMuted,
               9.5f,
               false,
               juce::Justification::topRight,
               0.0f);
}
} // namespace

float driveTileCurve (int mode, float x)
{
    // Out-of-range modes fall back to mode 0 so the gain table index stays in bounds.
    if (mode < 0 || mode > 4)
        mode = 0;

    const auto gain = driveTileGains[static_cast<size_t> (mode)];

    // The shaper's peak over one cycle, so every tile fills its height whatever the curve.
    auto peak = 0.001f;
    // Takes 64 samples of one full cycle through the shaper. Starting the peak at 0.001 keeps the
    // later division away from zero when the shaper returns silence.
    for (int i = 0; i < 64; ++i)
        peak = std::max (peak,
                         std::abs (driveShape (
                             mode, std::sin (6.283f * static_cast<float> (i) / 64.0f) * gain)));

    // With x in 0..1, 4πx gives two cycles. For example, x = 0.125 lands on the first crest.
    return driveShape (mode, std::sin (4.0f * pi * x) * gain) / peak;
}

float boomTileCurve (int mode, float x)
{
    // Six cycles across the tile (12πx), shrinking to e^-3, about 0.05 of the start, by x = 1.
    if (mode == 0)
        return std::exp (-3.0f * x) * std::sin (12.0f * pi * x);

    // Counts accumulated cycles rather than a frequency. The first term adds 1.2 cycles with a
    // 0.05 time constant, so at x = 0 the rate is 24 + 6 = 30 cycles per tile, five times the 6 it
    // settles to.
    const auto cycles = (1.0f - std::exp (-x / 0.05f)) * 1.2f + 6.0f * x;
    return std::sin (2.0f * pi * cycles) * std::exp (-1.6f * x);
}

float roomEnvelope (int type, float timeMs, float preDelayMs, float decaySeconds, float gateMs)
{
    // a is the time since the pre-delay ended; before that point the room is silent.
    const auto a = timeMs - preDelayMs;
    if (a < 0.0f)
        return 0.0f;

    // Decay times are floored at a millisecond so decayMs below never becomes zero.
    const auto decay = std::max (decaySeconds, shortestDecaySeconds);
    float decayMs = 0.0f;
    float fadeIn = 1.0f;

    switch (type)
    {
        case 0:
            decayMs = 1000.0f * decay;
            // ROOM fades in linearly over 4 ms; for example, at a = 2 the level is halved.
            fadeIn = a < 4.0f ? a / 4.0f : 1.0f;
            break;
        case 1:
            // STUDIO stretches the decay by 1.3 and fades in over 10 ms.
            decayMs = 1300.0f * decay;
            fadeIn = a < 10.0f ? a / 10.0f : 1.0f;
            break;
        case 2:
            // GATED follows closedGate from the gate time on, starting at 1.
            if (a >= gateMs)
                return closedGate (a - gateMs);
            // Before the gate, the sink is slow: at least 1.6 s to lose 60 dB, or 2.5 times the
            // decay if that is longer. For example, a 1 s decay gives 2500 ms.
            decayMs = 1000.0f * std::max (2.5f * decay, 1.6f);
            fadeIn = a < 6.0f ? a / 6.0f : 1.0f;
            break;
        default:
            if (a >= gateMs)
                return closedGate (a - gateMs);
            // REVERSE swells from 0 to 1 over the gate time along a 1.6 power; halfway through it
            // is about 0.33. A zero gate never divides here, because a >= 0 already took the
            // branch above.
            return std::pow (a / gateMs, 1.6f);
    }

    // 10^(-3a/decayMs) is 1 at a = 0 and 0.001 (-60 dB) at a = decayMs.
    return std::pow (10.0f, -3.0f * a / decayMs) * fadeIn;
}

float roomTileCurve (int type, float x)
{
    // Fixed thumbnail settings: 4 ms pre-delay and a 60 ms gate over a 100 ms window, with a
    // longer decay for STUDIO.
    const auto decaySeconds = type == 1 ? 0.06f : 0.035f;
    const auto v = roomEnvelope (type, 100.0f * x, 4.0f, decaySeconds, 60.0f);
    // Maps the clamped 0..1 level to -0.9..0.9; for example, 0.5 maps to 0.
    return std::clamp (v, 0.0f, 1.0f) * 1.8f - 0.9f;
}

// ---------------------------------------------------------------------------------------------

namespace
{
// Each list's order fixes which cachedValues slot holds which parameter in the matching view.
const std::array<const juce::String*, 4> driveIds {
    &ParamIds::drive, &ParamIds::driveMode, &ParamIds::driveMix, &ParamIds::driveOn};
const std::array<const juce::String*, 5> boomIds {&ParamIds::boomFreq,
                                                  &ParamIds::boomDecay,
                                                  &ParamIds::boomMode,
                                                  &ParamIds::boomSnap,
                                                  &ParamIds::boom};
const std::array<const juce::String*, 4> roomIds {
    &ParamIds::roomMode, &ParamIds::roomPre, &ParamIds::roomDecay, &ParamIds::roomGate};
} // namespace

DriveWave::DriveWave (KnockProcessor& processorToUse) : processor (processorToUse) {}

void DriveWave::tick()
{
    if (takeChangedValues (processor, driveIds, cachedValues))
        repaint();
}

std::array<float, DriveWave::numPoints> DriveWave::wave (bool driven) const
{
    // Slots follow driveIds: drive in dB, mode, mix in percent, then the on switch.
    const auto driveDb = cachedValues[0];
    const auto mode = static_cast<int> (cachedValues[1]);
    // The engine's blend: the driven sound comes in over the first 3 dB of drive.
    const auto mix = driven && cachedValues[3] > 0.5f
                         ? std::clamp (driveDb / 3.0f, 0.0f, 1.0f) * cachedValues[2] * 0.01f
                         : 0.0f;
    // Converts drive in dB to a linear gain (6 dB is about 2.0) and scales it by the mode's
    // pre-gain. driveTrim, for the same mode and drive, scales the shaper's output.
    const auto gain = std::pow (10.0f, driveDb / 20.0f) * drivePreGainAt (mode);
    const auto trim = driveTrim (mode, driveDb);

    std::array<float, numPoints> samples {};
    for (int i = 0; i < numPoints; ++i)
    {
        // 241 points over 240 steps give exactly two cycles with both ends included. The 0.35
        // amplitude stays under the 0.42 the plot scales by.
        const auto s = 0.35f * std::sin (4.0f * pi * static_cast<float> (i) / 240.0f);
        // A crossfade: mix 0 draws the clean sine, and mix 1 the trimmed shaped one.
        samples[static_cast<size_t> (i)] = s + (driveShape (mode, s * gain) * trim - s) * mix;
    }
    return samples;
}

void DriveWave::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    fillBackground (g, *this);

    const auto pathOf = [w, h] (const std::array<float, numPoints>& samples)
    {
        juce::Path path;
        for (int i = 0; i < numPoints; ++i)
        {
            // x runs from 4 px in on the left to 4 px in on the right.
            const auto x = 4.0f + (w - 8.0f) * static_cast<float> (i) / 240.0f;
            // A sample of ±0.42 reaches 3 px from the top or bottom; larger samples are clipped to
            // that frame.
            const auto y =
                h / 2.0f - (h / 2.0f - 3.0f) *
                               std::clamp (samples[static_cast<size_t> (i)] / 0.42f, -1.0f, 1.0f);
            if (i == 0)
                path.startNewSubPath (x, y);
            else
                path.lineTo (x, y);
        }
        return path;
    };

    g.setColour (juce::Colour (0xff4a5562));
    // The clean wave is drawn first, so the thicker driven wave in the DRIVE accent lies on top.
    g.strokePath (pathOf (wave (false)), juce::PathStrokeType (1.2f));
    g.setColour (accentColour (3));
    g.strokePath (
        pathOf (wave (true)),
        juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// ---------------------------------------------------------------------------------------------

BoomView::BoomView (KnockProcessor& processorToUse) : processor (processorToUse) {}

void BoomView::tick()
{
    if (takeChangedValues (processor, boomIds, cachedValues))
        repaint();
}

float BoomView::shownFrequency() const
{
    // A boomSnap value above 0.5 counts as on.
    return cachedValues[3] > 0.5f ? snapToNote (cachedValues[0]) : cachedValues[0];
}

float BoomView::decaySeconds() const
{
    // Decay percent maps exponentially from 0.05 s at 0 to 2 s at 100 (0.05 × 40). For example, 50
    // gives about 0.32 s.
    return 0.05f * std::pow (40.0f, std::clamp (cachedValues[1], 0.0f, 100.0f) / 100.0f);
}

// Shows a little more than the decay, held between 0.3 and 2.4 s; for example, a 2 s decay gives a
// 2.3 s span.
float BoomView::spanSeconds() const { return std::clamp (1.15f * decaySeconds(), 0.3f, 2.4f); }

juce::String BoomView::label() const
{
    // Always in whole milliseconds, so a 2.3 s span writes "2300 ms".
    return juce::String (juce::roundToInt (spanSeconds() * 1000.0f)) + " ms";
}

void BoomView::paint (juce::Graphics& g)
{
    const auto w = std::max (0.0f, static_cast<float> (getWidth()));
    const auto h = std::max (0.0f, static_cast<float> (getHeight()));
    fillBackground (g, *this);

    const auto f = shownFrequency();
    const auto decay = decaySeconds();
    const auto span = spanSeconds();
    // The boom amount in percent sets the drawn height: 0 still draws at a quarter height, and 75
    // or more draws at full height.
    const auto level = std::clamp (cachedValues[4] / 100.0f + 0.25f, 0.15f, 1.0f);
    // A boomMode value above 0.5 selects SUB.
    const auto sub = cachedValues[2] > 0.5f;
    const auto colour = accentColour (4);

    const auto plotWidth = w - 8.0f;

    // Narrower than a pixel there is no time axis to draw along.
    if (plotWidth >= 1.0f)
    {
        // One sample per whole pixel, plus one more for the right end.
        const auto n = static_cast<int> (plotWidth);
        const auto mid = h / 2.0f;
        const auto amplitude = h / 2.0f - 3.0f;
        // Cycles closer than 5 px would only make a solid block: show the envelope alone.
        const auto drawWaves = plotWidth / 5.0f > span * f;
        // Phase advance per pixel. For example, 60 Hz over 0.3 s on 300 px is 0.06 cycles per
        // step, and 18 cycles need only 90 px, so the waves are drawn.
        const auto cyclesPerStep = f * span / plotWidth;

        juce::Path envelope, waves;
        std::vector<float> heights (static_cast<size_t> (n + 1));
        double phase = 0.0;

        for (int j = 0; j <= n; ++j)
        {
            // tau is the time in seconds at this pixel. The envelope loses 60 dB per decay time,
            // the same law as roomEnvelope.
            const auto tau = static_cast<float> (j) * span / plotWidth;
            const auto e = amplitude * std::pow (10.0f, -3.0f * tau / decay) * level;
            // SUB starts 1.55 times higher and glides down within a few tens of milliseconds.
            phase += cyclesPerStep * (sub ? 1.0f + 0.55f * std::exp (-tau / 0.012f) : 1.0f);
            // Heights are kept so the filled shape can trace the mirror image back along the lower
            // edge.
            heights[static_cast<size_t> (j)] = e;

            const auto x = static_cast<float> (j) + 4.0f;

            if (j == 0)
                envelope.startNewSubPath (x, mid - e);
            else
                envelope.lineTo (x, mid - e);

            if (drawWaves)
            {
                const auto waveY = mid - e * static_cast<float> (std::sin (2.0 * pi * phase));
                if (j == 0)
                    waves.startNewSubPath (x, waveY);
                else
                    waves.lineTo (x, waveY);
            }
        }

        if (!drawWaves)
        {
            auto fill = envelope;
            // Walks back right to left below the midline, so the outline closes without crossing
            // itself.
            for (int i = n; i >= 0; --i)
                fill.lineTo (static_cast<float> (i) + 4.0f, mid + heights[static_cast<size_t> (i)]);
            fill.closeSubPath();
            g.setColour (colour.withAlpha (static_cast<juce::uint8> (0x59)));
            g.fillPath (fill);
        }

        g.setColour (colour.withAlpha (static_cast<juce::uint8> (0x59)));
        g.strokePath (envelope, thinLine);

        if (drawWaves)
        {
            g.setColour (colour);
            g.strokePath (waves, juce::PathStrokeType (1.5f));
        }
    }

    // The label is drawn even when the plot is skipped.
    drawSpanLabel (g, label(), w, h);
}

// ---------------------------------------------------------------------------------------------

TailView::TailView (KnockProcessor& processorToUse) : processor (processorToUse) {}

void TailView::tick()
{
    if (takeChangedValues (processor, roomIds, cachedValues))
        repaint();
}

float TailView::spanMs() const
{
    // Slots follow roomIds: mode, pre-delay in ms, decay in s, gate in ms.
    const auto type = static_cast<int> (cachedValues[0]);
    const auto preMs = cachedValues[1];

    // Covers ROOM and STUDIO, and also negative types such as the -1 the cache starts with. The
    // span is the decay plus 10% plus the pre-delay, held within 0.3 to 6 s. For example, ROOM
    // with a 2 s decay and 20 ms pre-delay gives 2220 ms.
    if (type <= 1)
        return std::clamp (
            (type == 1 ? 1300.0f : 1000.0f) * cachedValues[2] * 1.1f + preMs, 300.0f, 6000.0f);

    // GATED and REVERSE span 1.35 times the gate plus pre-delay, at least 300 ms. For example, a
    // 200 ms gate with 20 ms pre-delay gives 297, which rounds up to 300 ms.
    return std::max ((cachedValues[3] + preMs) * 1.35f, 300.0f);
}

juce::String TailView::label() const
{
    const auto span = spanMs();
    // Below a second the label is in whole ms; otherwise it shows seconds to one decimal, so 2220
    // ms reads "2.2 s".
    if (span < 1000.0f)
        return juce::String (juce::roundToInt (span)) + " ms";
    return juce::String (span / 1000.0f, 1) + " s";
}

void TailView::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    fillBackground (g, *this);

    const auto type = static_cast<int> (cachedValues[0]);
    const auto span = spanMs();
    // The plot has 4 px margins top and bottom and runs from 12 px on the left to 4 px short of
    // the right edge.
    const auto bottom = h - 4.0f;
    const auto plotWidth = w - 16.0f;
    const auto plotHeight = h - 8.0f;

    if (plotHeight > 0.0f)
    {
        g.setColour (juce::Colour (0xffeef2f6));
        // A thin bar at the left edge marks the dry hit at time 0.
        g.fillRoundedRectangle (6.0f, 4.0f, 4.0f, plotHeight, 1.5f);
    }

    // Narrower than a pixel there is no time axis: an empty path would be filled from the origin.
    if (plotWidth >= 1.0f)
    {
        juce::Path envelope;
        const auto last = static_cast<int> (plotWidth);

        // Sampled every 2 px; pixel i stands for i × span / plotWidth ms after the hit.
        for (int i = 0; i <= last; i += 2)
        {
            const auto v = std::clamp (roomEnvelope (type,
                                                     static_cast<float> (i) * span / plotWidth,
                                                     cachedValues[1],
                                                     cachedValues[2],
                                                     cachedValues[3]),
                                       0.0f,
                                       1.0f);
            // Full level reaches 90% of the plot height above the baseline.
            const juce::Point<float> point (12.0f + static_cast<float> (i),
                                            bottom - 0.9f * plotHeight * v);
            if (i == 0)
                envelope.startNewSubPath (point);
            else
                envelope.lineTo (point);
        }

        // The fill closes the envelope down to the baseline at the right and left ends of the
        // plot.
        auto fill = envelope;
        fill.lineTo (12.0f + plotWidth, bottom);
        fill.lineTo (12.0f, bottom);
        fill.closeSubPath();

        const auto accent = accentColour (5);
        g.setColour (accent.withAlpha (static_cast<juce::uint8> (0x2e)));
        g.fillPath (fill);
        g.setColour (accent);
        g.strokePath (envelope, juce::PathStrokeType (1.6f));
    }

    drawSpanLabel (g, label(), w, h);
}
} // namespace knock
