/*
 * Draws and hit-tests eight equal tabs across the bar. tabBounds is the single layout rule, and
 * mouseDown and paint both use it. A click only reports its index through onChange and never
 * changes selectedTab. paint fills the selected tab in its module's accent colour and marks each
 * tab with a dot. The dot shows whether the module's switch is on, read from processor when one is
 * set.
 */
#include "editor/panels/TabBar.h"

#include "editor/Palette.h"
#include "editor/panels/Labels.h"
#include "editor/panels/ModuleTable.h"
#include "editor/panels/ParameterReads.h"

namespace knock
{
namespace
{
constexpr int tabCount = 8;
constexpr float edge = 3.0f; // margin around and gap between the tabs
} // namespace

TabBar::TabBar() = default;
TabBar::~TabBar() = default;

juce::Rectangle<float> TabBar::tabBounds (int i) const noexcept
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // Only the inner width is clamped, so the seven 3 px gaps can push the width negative. For
    // example, width 200 gives (194 − 21) / 8 = 21.625 per tab. The last tab then ends at 3 + 7 ×
    // 24.625 + 21.625 = 197, leaving a 3 px margin on the right.
    const auto tabWidth = (std::max (w - 2.0f * edge, 0.0f) - 7.0f * edge) / tabCount;
    const auto tabHeight = std::max (h - 2.0f * edge, 0.0f);
    return {edge + static_cast<float> (i) * (tabWidth + edge), edge, tabWidth, tabHeight};
}

void TabBar::mouseDown (const juce::MouseEvent& event)
{
    const auto p = event.position;
    for (int i = 0; i < tabCount; ++i)
    {
        const auto tab = tabBounds (i);
        // The intervals are half-open, and clicks in the gaps or margins match no tab. With a
        // negative tab width getRight lies left of getX, so nothing matches.
        if (p.x >= tab.getX() && p.y >= edge && p.x < tab.getRight() &&
            p.y < edge + tab.getHeight())
        {
            // Without a handler the click is still taken by this tab and goes no further down the
            // loop.
            if (onChange != nullptr)
                onChange (i);
            return;
        }
    }
}

void TabBar::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    g.setColour (Palette::background);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 8.0f);
    g.setColour (Palette::raised);
    // Insetting by half a pixel centres the 1 px stroke on the outermost pixel row, so it is not
    // clipped.
    g.drawRoundedRectangle (
        0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 8.0f, 1.0f);

    // A bar too small for its tabs shows none rather than tabs of negative size.
    if (tabBounds (0).isEmpty())
        return;

    for (int i = 0; i < tabCount; ++i)
    {
        const auto tab = tabBounds (i);
        const auto accent = accentColour (i);
        const auto selected = i == selectedTab;
        const juce::String name (moduleNames[static_cast<size_t> (i)]);

        if (selected)
        {
            g.setColour (accent);
            g.fillRoundedRectangle (tab, 6.0f);
        }

        // Without a processor every dot shows as off.
        const auto on = processor != nullptr &&
                        isSwitchOn (*processor, moduleSwitchIds[static_cast<size_t> (i)]);

        // The content is the label width plus 16 px for the dot column and its gap. It is capped
        // at the tab's width and centred within the tab.
        const auto contentWidth = std::min (textWidth (name, 11.0f, 0.08f) + 16.0f, tab.getWidth());
        const auto contentLeft = tab.getX() + (tab.getWidth() - contentWidth) * 0.5f;
        const auto dotColumn = std::min (contentWidth, 8.0f);

        juce::Colour dot;
        // A selected tab's dot is drawn in the background colour over the accent fill, at alpha
        // 0.8 when on and 0.3 when off. Unselected tabs use the accent when on and a dim grey when
        // off.
        if (selected)
            dot = Palette::background.withAlpha (on ? 0.8f : 0.3f);
        else
            dot = on ? accent : juce::Colour (0xff3a4552);
        g.setColour (dot);
        g.fillEllipse (contentLeft + (dotColumn - 6.0f) * 0.5f,
                       edge + (tab.getHeight() - 6.0f) * 0.5f,
                       6.0f,
                       6.0f);

        // In narrow tabs the gap after the dot shrinks first. For example, contentWidth 10 gives
        // dotColumn 8, a gap of 2 and zero width for the text.
        const auto textLeft = dotColumn + std::min (contentWidth - dotColumn, 8.0f);
        drawLabel (g,
                   name,
                   {contentLeft + textLeft, edge, contentWidth - textLeft, tab.getHeight()},
                   selected ? Palette::background : Palette::textSoft,
                   11.0f,
                   true,
                   juce::Justification::centredLeft,
                   0.08f);
    }
}
} // namespace knock
