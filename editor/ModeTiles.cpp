/*
 * Shows one parameter's choices as a grid of tiles. The tile order maps each grid position to a
 * choice index, and tileBounds turns a position into a rectangle; paint and mouseDown both walk
 * the positions through it. A click sets the parameter through the attachment as one gesture. The
 * tile drawn as selected follows the selected field handed to attachChoiceIndex.
 */
#include "editor/ModeTiles.h"

#include "editor/ChoiceAttachment.h"
#include "editor/Fonts.h"
#include "editor/Palette.h"

namespace knock
{
namespace
{
constexpr float tileGap = 6.0f;
constexpr float tileHeightMax = 46.0f;
constexpr float contentHeightMax = 34.0f;
constexpr float curveBoxHeight = 14.0f;
constexpr float curveWidth = 46.0f;
constexpr float curveAmplitude = 6.0f;
constexpr int curveSegments = 46;
constexpr float nameGapMax = 4.0f;
const juce::Colour idleCurve {0xff6f7b88};
} // namespace

// columns is kept at 1 or more because tileBounds divides by it.
ModeTiles::ModeTiles (juce::AudioProcessorValueTreeState& state,
                      const juce::String& parameterId,
                      juce::Colour tileColour,
                      int numColumns,
                      std::vector<int> order,
                      std::function<float (int, float)> curveFunction)
    : colour (tileColour)
    , columns (juce::jmax (numColumns, 1))
    , tileOrder (std::move (order))
    , curve (std::move (curveFunction))
{
    auto* parameter = state.getParameter (parameterId);
    jassert (parameter != nullptr);

    // A parameter that is not a choice leaves names empty, so an empty order then produces no
    // tiles at all.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        names = choice->choices;
    if (tileOrder.empty())
        for (int i = 0; i < names.size(); ++i)
            tileOrder.push_back (i);

    attachment = attachChoiceIndex (*parameter, *this, selected);
}

// The attachment is released before any other member is destroyed.
ModeTiles::~ModeTiles() { attachment.reset(); }

juce::Rectangle<float> ModeTiles::tileBounds (int position) const
{
    const auto n = static_cast<int> (tileOrder.size());
    // Rows round up: 5 tiles in 3 columns on 300 by 100 px give 2 rows and tiles 96 px wide and
    // min(47, 46) = 46 px high, and position 4 lands at x 102, y 52.
    const auto rows = (n + columns - 1) / columns;
    const auto c = static_cast<float> (columns);
    const auto tw = (static_cast<float> (getWidth()) - (c - 1.0f) * tileGap) / c;
    const auto th =
        juce::jmin ((static_cast<float> (getHeight()) - static_cast<float> (rows - 1) * tileGap) /
                        static_cast<float> (juce::jmax (rows, 1)),
                    tileHeightMax);
    return {static_cast<float> (position % columns) * (tw + tileGap),
            static_cast<float> (position / columns) * (th + tileGap),
            tw,
            th};
}

void ModeTiles::mouseDown (const juce::MouseEvent& e)
{
    for (int i = 0; i < static_cast<int> (tileOrder.size()); ++i)
    {
        // Clicks in the gaps between tiles hit no rectangle and change nothing.
        if (tileBounds (i).contains (e.position))
        {
            // The value sent is the choice index from the order, not the grid position.
            attachment->setValueAsCompleteGesture (
                static_cast<float> (tileOrder[static_cast<size_t> (i)]));
            return;
        }
    }
}

void ModeTiles::paint (juce::Graphics& g)
{
    for (int i = 0; i < static_cast<int> (tileOrder.size()); ++i)
        paintTile (g, i);
}

void ModeTiles::paintTile (juce::Graphics& g, int position) const
{
    const auto k = tileOrder[static_cast<size_t> (position)];
    // Selection is matched on the choice index, so a reordered grid still marks the right tile.
    const auto sel = k == selected;
    const auto tile = tileBounds (position);

    g.setColour (sel ? Palette::background.interpolatedWith (colour, 0.14f) : Palette::background);
    g.fillRoundedRectangle (tile, 7.0f);
    if (sel)
    {
        g.setColour (colour);
        // Outlines are inset by half their stroke width so they stay inside the filled tile.
        g.drawRoundedRectangle (tile.reduced (0.75f), 7.0f, 1.5f);
    }
    else
    {
        g.setColour (Palette::raised);
        g.drawRoundedRectangle (tile.reduced (0.5f), 7.0f, 1.0f);
    }

    // The curve and the name form one block, centred in the tile.
    const auto contentHeight = juce::jmin (tile.getHeight(), contentHeightMax);
    // In a 46 px tile the block is 34 px and starts 6 px down; the curve box is 14 px with its
    // middle 7 px below top, and a 4 px gap leaves 16 px for the name.
    const auto top = tile.getY() + (tile.getHeight() - contentHeight) / 2.0f;
    const auto boxHeight = juce::jmin (contentHeight, curveBoxHeight);
    // When the block is shorter than 14 px, midY moves up by half the shortfall, which centres the
    // curve on the smaller box.
    const auto midY = top + (boxHeight - curveBoxHeight) / 2.0f + curveBoxHeight / 2.0f;
    const auto left = tile.getX() + (tile.getWidth() - curveWidth) / 2.0f;

    if (curve)
    {
        juce::Path path;
        for (int j = 0; j <= curveSegments; ++j)
        {
            const auto t = static_cast<float> (j) / static_cast<float> (curveSegments);
            // 47 points span a fixed 46 px; each curve value is clamped to -1..1 and drawn up to 6
            // px from midY, with positive values going up.
            const juce::Point<float> point (left + curveWidth * t,
                                            midY - curveAmplitude *
                                                       juce::jlimit (-1.0f, 1.0f, curve (k, t)));
            if (j == 0)
                path.startNewSubPath (point);
            else
                path.lineTo (point);
        }
        g.setColour (sel ? colour : idleCurve);
        g.strokePath (path,
                      juce::PathStrokeType (
                          1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    const auto gap = juce::jmin (contentHeight - boxHeight, nameGapMax);
    const juce::Rectangle<float> nameBox (
        tile.getX(), top + boxHeight + gap, tile.getWidth(), contentHeight - boxHeight - gap);
    g.setColour (sel ? colour : Palette::textSoft);
    g.setFont (makeFont (11.0f, true));
    // An order entry with no matching name gets an empty label.
    g.drawText (juce::isPositiveAndBelow (k, names.size()) ? names[k] : juce::String(),
                nameBox,
                juce::Justification::centred,
                true);
}
} // namespace knock
