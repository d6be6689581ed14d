/*
 * A live scope of input and output levels, gain reduction and detected hits. tick drains scope
 * frames from the engine into a ring of historySize frames, lets the glue and smash readouts
 * decay, then repaints. paint derives a Plot from the component size and fills the rounded panel.
 * With two or more frames, it renders the grid, envelopes and reduction lines into a ScopeCanvas,
 * one frame per logical pixel column with the newest at the right, then adds hit and clip marks
 * and the legend. The output gradient, hits caption and readout strings are rebuilt only when
 * their inputs change.
 */
#include "editor/panels/ScopeView.h"

#include "editor/Fonts.h"
#include "editor/Palette.h"
#include "editor/panels/Live.h"
#include "editor/panels/ParameterReads.h"
#include "plugin/ChoiceNames.h"
#include "plugin/ParamIds.h"

#include <cmath>

namespace knock
{
namespace
{
constexpr float plotLeft = 12.0f;
constexpr float plotTop = 28.0f;

float reductionOf (const ScopeFrame& f, bool smash) noexcept
{
    return finiteOrZero (smash ? f.smashReduction : f.glueReduction);
}

/** The band a line of the given thickness covers around a polyline with one point per pixel
    column: in each column, the line's span through it (to the midpoints with its neighbours). */
void bandOf (const std::vector<float>& ys,
             int n,
             float thickness,
             std::vector<float>& top,
             std::vector<float>& bottom)
{
    // Each column's span runs from the line's own point to its midpoints with its neighbours,
    // widened by half the thickness, so steep segments stay joined. Worked: ys 10, 14, 11 with
    // thickness 1 give column 1 the midpoints 12 and 12.5, hence 11.5 to 14.5, and give column 0
    // the range 9.5 to 12.5.
    const auto half = thickness * 0.5f;
    top.resize (static_cast<size_t> (n));
    bottom.resize (static_cast<size_t> (n));

    for (int i = 0; i < n; ++i)
    {
        const auto y = ys[static_cast<size_t> (i)];
        auto lo = y, hi = y;
        for (const int j : {i - 1, i + 1})
            if (j >= 0 && j < n)
            {
                const auto mid = 0.5f * (y + ys[static_cast<size_t> (j)]);
                lo = std::min (lo, mid);
                hi = std::max (hi, mid);
            }
        top[static_cast<size_t> (i)] = lo - half;
        bottom[static_cast<size_t> (i)] = hi + half;
    }
}

/** The gain-reduction grid: a line per mark, in dB below 0, and its label. */
struct GridMark
{
    int db;
    juce::String label;
};
const GridMark gridMarks[] = {{6, "-6"}, {12, "-12"}, {18, "-18"}};

const juce::String noTracesMessage = "Play some drums through Knockwell";

/** Where the grid line of `db` of reduction lies (0 dB at the plot's top, 24 dB at its middle). */
float gridY (const ScopeView::Plot& p, int db) noexcept
{
    // Worked: a 200 px plot has a half of 100, so the 12 dB line lies at 28 + 50 = 78.
    return plotTop + static_cast<float> (db) * p.half / 24.0f;
}

/** A line one pixel high across the plot, at the row of y. */
juce::Rectangle<float> gridLine (const ScopeView::Plot& p, float y) noexcept
{
    return {plotLeft, std::floor (y), p.width, 1.0f};
}

/** Where the label of the grid line at y is written. */
juce::Rectangle<float> gridLabel (float y) noexcept { return {14.0f, y - 11.0f, 30.0f, 10.0f}; }
} // namespace

// Legend entries are drawn in this order; the entry at hitsItem gets its text from legendItems.
ScopeView::ScopeView (KnockProcessor& owner)
    : processor (owner)
    , history (static_cast<size_t> (historySize))
    , readBuffer (static_cast<size_t> (readSize))
    , legend {{"IN", Palette::trace},
              {"OUT", Palette::gold},
              {"GLUE GR", accentColour (1)},
              {"SMASH GR", accentColour (2)},
              {{}, accentColour (0)},
              {"CLIPPED", Palette::red}}
{
    setInterceptsMouseClicks (false, false);
    // Both readout strings are made once here, so paint has text before any hold changes.
    for (const bool smash : {false, true})
        readouts[smash ? 1 : 0].text = readout (smash);
}

ScopeView::~ScopeView() = default;

void ScopeView::tick()
{
    // Reads until a batch comes back short, so a backlog bigger than readBuffer is all consumed in
    // one tick. writeIndex wraps around, and count stops at historySize.
    for (;;)
    {
        const auto n = processor.engine.readScopeFrames (readBuffer.data(), readSize);
        for (int i = 0; i < n; ++i)
        {
            history[static_cast<size_t> (writeIndex)] = readBuffer[static_cast<size_t> (i)];
            writeIndex = (writeIndex + 1) % historySize;
            count = std::min (count + 1, historySize);
        }
        if (n != readSize)
            break;
    }

    // A held readout keeps a NaN for good, so a broken meter counts as no reduction.
    glueHold = std::max (glueHold * 0.9f, finiteOrZero (processor.engine.glueReduction.load()));
    smashHold = std::max (smashHold * 0.9f, finiteOrZero (processor.engine.smashReduction.load()));
    repaint();
}

int ScopeView::ringIndex (int i, int n) const noexcept
{
    // Returns the i-th of the last n frames, oldest first. Worked with historySize 100, writeIndex
    // 3 and n 5: i 0 gives 98, and i 4 gives 2, the newest. Adding 2 * historySize keeps the sum
    // non-negative before the modulo.
    return (writeIndex + i - n + 2 * historySize) % historySize;
}

float ScopeView::levelToY (float a, float b) noexcept
{
    // Takes the louder of the frame's two extremes, in dB over a 42 dB range: 1.0 maps to 1, about
    // 0.089 (-21 dB) maps to 0.5, and -42 dB or less maps to 0. The 1e-7 floor keeps the log
    // finite for silence.
    const auto m = std::max (std::abs (finiteOrZero (a)), std::abs (finiteOrZero (b)));
    const auto v = 20.0f * std::log10 (std::max (m, 1.0e-7f)) / 42.0f + 1.0f;
    return juce::jlimit (0.0f, 1.0f, v);
}

ScopeView::Plot ScopeView::plot() const noexcept
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    Plot p;
    // Worked for a 400 by 200 component: width 376, height 162, half 81, base about 128.4, and amp
    // about 57.6 (the smaller reach of 61.6, less 4). With 100 frames of history x0 is 288, so the
    // trace grows in from the right; with 1000 frames it fills all 376 columns from x 12.
    p.width = std::max (0.0f, w - 24.0f);
    p.height = std::max (0.0f, std::max (0.0f, h - 20.0f) + 10.0f - plotTop);
    p.half = p.height * 0.5f;
    p.frames = std::min (static_cast<int> (p.width), count);
    p.x0 = plotLeft + p.width - static_cast<float> (p.frames);
    p.base = plotTop + 0.62f * p.height;
    // A plot too short for an envelope draws none rather than an inverted one.
    p.amp = std::max (0.0f, std::min (plotTop + p.height - p.base, p.base - plotTop) - 4.0f);
    return p;
}

const ScopeFrame& ScopeView::frame (const Plot& p, int i) const noexcept
{
    return history[static_cast<size_t> (ringIndex (i, p.frames))];
}

void ScopeView::levelHeights (const Plot& p, bool output, std::vector<float>& heights) const
{
    heights.resize (static_cast<size_t> (std::max (0, p.frames)));
    for (int i = 0; i < p.frames; ++i)
    {
        const auto& f = frame (p, i);
        heights[static_cast<size_t> (i)] =
            (output ? levelToY (f.outMin, f.outMax) : levelToY (f.inMin, f.inMax)) * p.amp;
    }
}

bool ScopeView::reductionYs (const Plot& p, bool smash, std::vector<float>& ys) const
{
    ys.clear();
    if (p.frames < 2)
        return false;

    // Returns false if no frame is above 0.05 dB, so an idle compressor draws no line; the scan
    // stops at the first frame that passes.
    bool visible = false;
    for (int i = 0; i < p.frames && !visible; ++i)
        visible = reductionOf (frame (p, i), smash) > 0.05f;
    if (!visible)
        return false;

    ys.resize (static_cast<size_t> (p.frames));
    // 0 dB sits at the plot's top, and 24 dB or more is held at its middle, so 6 dB lies half / 4
    // below plotTop.
    for (int i = 0; i < p.frames; ++i)
        ys[static_cast<size_t> (i)] =
            plotTop + juce::jlimit (0.0f, 1.0f, reductionOf (frame (p, i), smash) / 24.0f) * p.half;
    return true;
}

void ScopeView::paint (juce::Graphics& g)
{
    const auto p = plot();
    // With traces to draw, the plot's own picture covers its area: the panel goes round it.
    const auto traced = p.frames >= 2;
    const auto pictureArea =
        juce::Rectangle<float> (plotLeft, plotTop, p.width, p.height).expanded (2.0f);
    // The grid lies under the traces, so with traces it is drawn in the picture. Only a scope too
    // short or narrow for the grid's labels also needs the parts of them outside the picture.
    const auto gridOnPanel = !traced || !pictureArea.contains (gridArea (p));

    {
        juce::Graphics::ScopedSaveState around (g);
        // The excluded box is the picture shrunk by 1 px, so the panel fill still covers a
        // one-pixel ring along the picture's edge.
        if (traced)
            g.excludeClipRegion (pictureArea.getSmallestIntegerContainer().reduced (1));
        g.setColour (Palette::panel);
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 10.0f);
        if (gridOnPanel)
            paintGrid (g, p);
    }

    if (!traced)
    {
        g.setColour (Palette::textDim);
        g.setFont (makeFont (12.0f));
        g.drawText (noTracesMessage,
                    juce::Rectangle<float> (plotLeft, plotTop, p.width, p.height),
                    juce::Justification::centred,
                    true);
    }
    else
    {
        // The traces have one point per pixel column: drawn as column spans, see ScopeCanvas.
        // The plot and a little room for the outlines, well inside the panel's round corners.
        canvas.begin (
            pictureArea, g.getInternalContext().getPhysicalPixelScaleFactor(), Palette::panel);
        {
            // This Graphics draws the grid in logical coordinates before any span fill, so the
            // traces blend over it. The block ends it before those fills begin.
            juce::Graphics under (canvas.picture());
            under.addTransform (canvas.toPicture());
            paintGrid (under, p);
        }
        const auto line = [&p] (const std::vector<float>& ys) {
            return ScopeCanvas::Line {ys.data(), p.frames, p.x0};
        };

        // The fill is a colour or a gradient: either goes to the canvas as it is.
        const auto envelope =
            [&] (bool output, float thickness, const auto& fill, juce::Colour edge)
        {
            // An envelope with no room (amp 0) is skipped. Otherwise it is mirrored about base,
            // filled, outlined along both edges, and closed by bars at its first and last columns.
            if (p.amp <= 0.0f)
                return;
            levelHeights (p, output, scratch);

            upper.resize (scratch.size());
            lower.resize (scratch.size());
            for (size_t i = 0; i < scratch.size(); ++i)
            {
                upper[i] = p.base - scratch[i];
                lower[i] = p.base + scratch[i];
            }
            canvas.fillBetween (line (upper), line (lower), fill);

            // The outline: the upper and lower lines and the two ends joining them.
            for (const auto* ys : {&upper, &lower})
            {
                bandOf (*ys, p.frames, thickness, bandTop, bandBottom);
                canvas.fillBetween (line (bandTop), line (bandBottom), edge);
            }
            for (const int i : {0, p.frames - 1})
                canvas.fillBar (p.x0 + static_cast<float> (i),
                                thickness,
                                upper[static_cast<size_t> (i)],
                                lower[static_cast<size_t> (i)],
                                edge);
        };

        envelope (false, 1.0f, Palette::trace.withAlpha (0.16f), Palette::trace.withAlpha (0.5f));

        envelope (true, 1.2f, outputFillFor (p), Palette::gold.withAlpha (0.9f));

        if (reductionYs (p, false, scratch))
        {
            // Glue reduction is filled from the plot's top down to its line, then the line itself
            // is drawn. Smash, below, gets only a line.
            upper.assign (scratch.size(), plotTop);
            canvas.fillBetween (line (upper), line (scratch), accentColour (1).withAlpha (0.18f));
            bandOf (scratch, p.frames, 1.6f, bandTop, bandBottom);
            canvas.fillBetween (line (bandTop), line (bandBottom), accentColour (1));
        }

        if (reductionYs (p, true, scratch))
        {
            bandOf (scratch, p.frames, 1.3f, bandTop, bandBottom);
            canvas.fillBetween (
                line (bandTop), line (bandBottom), accentColour (2).withAlpha (0.85f));
        }

        canvas.drawTo (g);

        paintMarks (g, p);
    }

    paintLegend (g);
}

juce::Rectangle<float> ScopeView::gridArea (const Plot& p) noexcept
{
    // Joins the base line, each mark's line and each label's box. paint compares this box with the
    // picture to decide whether the panel needs the grid as well.
    auto area = gridLine (p, p.base);
    for (const auto& mark : gridMarks)
    {
        const auto y = gridY (p, mark.db);
        area = area.getUnion (gridLine (p, y)).getUnion (gridLabel (y));
    }
    return area;
}

void ScopeView::paintGrid (juce::Graphics& g, const Plot& p) const
{
    g.setFont (makeFont (9.0f, true));
    for (const auto& mark : gridMarks)
    {
        const auto y = gridY (p, mark.db);
        g.setColour (Palette::track.withAlpha (0.5f));
        g.fillRect (gridLine (p, y));
        g.setColour (Palette::textDim.withAlpha (0.6f));
        g.drawText (mark.label, gridLabel (y), juce::Justification::centredLeft, true);
    }

    g.setColour (Palette::track);
    g.fillRect (gridLine (p, p.base));
}

void ScopeView::paintMarks (juce::Graphics& g, const Plot& p)
{
    const auto bottom = plotTop + p.height;
    const auto hitColour = accentColour (0).withAlpha (static_cast<juce::uint8> (230));

    for (int i = 0; i < p.frames; ++i)
    {
        const auto& f = frame (p, i);
        const auto x = p.x0 + static_cast<float> (i);

        const auto strength = finiteOrZero (f.trigger);
        if (strength > 0.0f)
        {
            hitMark.clear();
            // Worked: strength 0.5 gives a triangle 8.5 px tall, and any strength from 1 up gives
            // 12 px. hitMark is one path, reused for every mark.
            hitMark.addTriangle (x,
                                 bottom - (juce::jlimit (0.0f, 1.0f, strength) * 7.0f + 5.0f),
                                 x + 3.5f,
                                 bottom,
                                 x - 3.5f,
                                 bottom);
            g.setColour (hitColour);
            g.fillPath (hitMark);
        }

        const auto clipDb = finiteOrZero (f.clipReduction);
        if (clipDb > 0.1f)
        {
            // Worked: 1 dB of clipping draws at alpha 0.35 (the floor) and 6 px tall; 6 dB draws
            // at full alpha and 12 px tall.
            g.setColour (Palette::red.withAlpha (juce::jlimit (0.35f, 1.0f, clipDb / 3.0f)));
            g.fillRect (juce::Rectangle<float> (
                x - 0.5f, 6.0f, 1.5f, std::min (2.0f * clipDb, 8.0f) + 4.0f));
        }
    }
}

void ScopeView::paintLegend (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    auto row = juce::Rectangle<float> (
        14.0f, 6.0f, std::max (0.0f, w - 28.0f), std::min (18.0f, std::max (0.0f, h - 12.0f)));

    g.setFont (makeFont (9.5f, true));
    for (const auto& [text, colour] : legendItems())
    {
        // Each item takes a swatch of up to 10 px, a 5 px gap, and its text width plus 14 px, each
        // cut to what remains, so items past the right edge get no width.
        const auto swatch = row.removeFromLeft (std::min (10.0f, row.getWidth()));
        if (!swatch.isEmpty())
        {
            g.setColour (colour);
            g.fillRoundedRectangle (
                juce::Rectangle<float> (10.0f, 4.0f).withCentre (swatch.getCentre()), 2.0f);
        }
        row.removeFromLeft (std::min (5.0f, row.getWidth()));

        const auto slice = row.removeFromLeft (
            std::min (row.getWidth(), g.getCurrentFont().getStringWidthFloat (text) + 14.0f));
        g.setColour (Palette::textDim);
        g.drawText (text, slice, juce::Justification::centredLeft, true);
    }

    g.setFont (makeFont (11.0f, true));
    g.setColour (accentColour (2));
    // The readouts take up to 110 px each from the right of whatever the legend left: SMASH at the
    // far right, GLUE beside it.
    g.drawText (readoutText (true),
                row.removeFromRight (std::min (row.getWidth(), 110.0f)),
                juce::Justification::centredRight,
                true);
    g.setColour (accentColour (1));
    g.drawText (readoutText (false),
                row.removeFromRight (std::min (row.getWidth(), 110.0f)),
                juce::Justification::centredRight,
                true);
}

const std::vector<std::pair<juce::String, juce::Colour>>& ScopeView::legendItems()
{
    const auto source = readChoice (processor, ParamIds::source);
    if (source != legendSource)
    {
        // The caption is rebuilt only when the source choice changes; an index outside sourceNames
        // gives "HITS ()".
        const auto sourceName = juce::isPositiveAndBelow (source, sourceNames.size())
                                    ? sourceNames[source]
                                    : juce::String();
        legend[hitsItem].first = "HITS (" + sourceName + ")";
        legendSource = source;
    }
    return legend;
}

juce::String ScopeView::readout (bool smash) const
{
    // 0 - hold, so that no reduction reads 0.0 rather than -0.0.
    const auto held = 0.0f - (smash ? smashHold : glueHold);
    return (smash ? "SMASH " : "GLUE ") + juce::String (held, 1) + " dB";
}

const juce::String& ScopeView::readoutText (bool smash)
{
    const auto held = smash ? smashHold : glueHold;
    auto& shown = readouts[smash ? 1 : 0];
    // The hold is compared with the value the text was made for, so a hold that stays at 0 reuses
    // its text on every tick.
    if (held != shown.held)
    {
        shown.text = readout (smash);
        shown.held = held;
    }
    return shown.text;
}

const juce::ColourGradient& ScopeView::outputFillFor (const Plot& p)
{
    // It depends on the size alone, so it is made again only when that changes.
    if (outputFill.getNumColours() == 0 || p.base != outputFillBase || p.amp != outputFillAmp)
    {
        // A radial gradient centred on the envelope's top at x 0 with radius amp, gold there and
        // fading to orange at base. The canvas gives pixels beyond that radius the last colour.
        outputFill = juce::ColourGradient (Palette::gold.withAlpha (0.65f),
                                           0.0f,
                                           p.base - p.amp,
                                           Palette::orange.withAlpha (0.35f),
                                           0.0f,
                                           p.base,
                                           true);
        outputFillBase = p.base;
        outputFillAmp = p.amp;
    }
    return outputFill;
}
} // namespace knock
