/*
 * Base for the module panels. Subclasses register sections, then give each an optional header plus
 * an upper row and a lower row, or a single fill component. resized lays the sections out left to
 * right by weight. Controls made through the add methods go through addOwned, and live readouts
 * are also listed so tick reaches the visible ones. Section indices come from addSection in call
 * order; a bad index asserts in debug builds and is otherwise ignored by the setters.
 */
#include "editor/panels/Panel.h"

#include "editor/Fonts.h"
#include "editor/Knob.h"
#include "editor/Note.h"
#include "editor/Palette.h"
#include "editor/Pills.h"
#include "editor/Segmented.h"
#include "editor/Toggle.h"
#include "editor/panels/Labels.h"
#include "editor/panels/Live.h"
#include "editor/panels/ModuleTable.h"
#include "plugin/KnockProcessor.h"

namespace knock
{
namespace
{
// Fixed layout in pixels: sections start 56 px down, below the 44 px title band and the rule at
// 46.
constexpr int margin = 20;
constexpr int sectionTop = 56;
constexpr int sectionGap = 12;
constexpr int titleRow = 26;
constexpr int upperStrip = 38;
constexpr int lowerRowMax = 112;

// Keeps out-of-range module indices from reading past the eight-entry name and switch tables.
int clampedModule (int index) { return juce::jlimit (0, 7, index); }
} // namespace

// Splits the row's width by weight; for example, weights 1, 1, 1 over 300 px give 100 px each.
// Positions accumulate in float and are truncated per component, so widths can differ by a pixel.
// Null entries still take their share, which leaves a gap.
void layoutRow (const PanelRow& row, juce::Rectangle<int> area)
{
    if (row.empty())
        return;

    float sum = 0.0f;
    for (const auto& entry : row)
        sum += entry.second;
    // The 0.001 floor avoids a division by zero when every weight is zero.
    const auto scale = static_cast<float> (area.getWidth()) / std::max (sum, 0.001f);

    auto x = static_cast<float> (area.getX());
    for (const auto& [component, weight] : row)
    {
        if (component != nullptr)
            component->setBounds (static_cast<int> (x),
                                  area.getY(),
                                  std::max (static_cast<int> (scale * weight), 0),
                                  std::max (area.getHeight(), 0));
        x += scale * weight;
    }
}

Panel::Panel (KnockProcessor& owner, int moduleIndex, const juce::String& text, bool hasPowerPills)
    : processor (&owner)
    , index (moduleIndex)
    , accent (accentColour (moduleIndex))
    , description (text)
{
    // The ON pills bind to the module's entry in moduleSwitchIds. The tooltip lower-cases the
    // module name, as in "Switch glue on or off".
    if (hasPowerPills)
    {
        const auto module = clampedModule (index);
        powerPills = std::make_unique<Pills> (
            owner.apvts, moduleSwitchIds[static_cast<size_t> (module)], accent, "ON");
        powerPills->setTooltip (
            "Switch " + juce::String (moduleNames[static_cast<size_t> (module)]).toLowerCase() +
            " on or off");
        addAndMakeVisible (*powerPills);
    }
}

Panel::~Panel() = default;

Panel::Section* Panel::findSection (int sectionIndex)
{
    jassert (juce::isPositiveAndBelow (sectionIndex, static_cast<int> (sections.size())));
    return juce::isPositiveAndBelow (sectionIndex, static_cast<int> (sections.size()))
               ? &sections[static_cast<size_t> (sectionIndex)]
               : nullptr;
}

int Panel::addSection (const juce::String& title, float weight)
{
    Section s;
    s.title = title;
    s.weight = weight;
    sections.push_back (std::move (s));
    // Returns the new section's index, counted from 0 in call order, for the set calls to use.
    return static_cast<int> (sections.size()) - 1;
}

void Panel::setSectionHeader (int sectionIndex, juce::Component* component, int width)
{
    if (auto* s = findSection (sectionIndex))
    {
        s->header = component;
        s->headerWidth = width;
    }
}

void Panel::setUpperRow (int sectionIndex, PanelRow row)
{
    if (auto* s = findSection (sectionIndex))
        s->upperRow = std::move (row);
}

void Panel::setLowerRow (int sectionIndex, PanelRow row)
{
    if (auto* s = findSection (sectionIndex))
        s->lowerRow = std::move (row);
}

void Panel::setSectionFill (int sectionIndex, juce::Component* component)
{
    if (auto* s = findSection (sectionIndex))
        s->fill = component;
}

Knob* Panel::addKnob (const juce::String& parameterId,
                      const juce::String& caption,
                      const juce::String& tooltip,
                      const juce::String& lowCaption,
                      const juce::String& highCaption)
{
    auto* knob = addOwned (new Knob (processor->apvts, parameterId, caption, accent));
    knob->slider.setTooltip (tooltip);
    // Range captions are set only when at least one of them is non-empty.
    if (lowCaption.isNotEmpty() || highCaption.isNotEmpty())
        knob->setRangeCaptions (lowCaption, highCaption);
    return knob;
}

Toggle* Panel::addToggle (const juce::String& parameterId,
                          const juce::String& caption,
                          const juce::String& tooltip)
{
    auto* toggle = addOwned (new Toggle (processor->apvts, parameterId, accent, caption));
    toggle->setTooltip (tooltip);
    return toggle;
}

Segmented* Panel::addSegmented (const juce::String& parameterId,
                                const juce::String& tooltip,
                                juce::StringArray labels)
{
    auto* segmented = addOwned (new Segmented (processor->apvts, parameterId, accent, labels));
    segmented->setTooltip (tooltip);
    return segmented;
}

Note* Panel::addNote (const juce::String& text, float fontHeight, juce::Justification justification)
{
    return addOwned (new Note (text, fontHeight, justification));
}

Live* Panel::addLive (Live* live)
{
    addOwned (live);
    // A live readout is owned like any other control and also kept in lives, in the order added,
    // for tick.
    lives.push_back (live);
    return live;
}

void Panel::tick()
{
    // Hidden readouts are not polled.
    for (auto* live : lives)
        if (live->isVisible())
            live->tick();
}

void Panel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (powerPills != nullptr)
        powerPills->setBounds (w - 84, 9, 64, 26);

    const auto n = static_cast<int> (sections.size());
    // Sections run from 56 px down to 14 px above the bottom (h - 70 tall). A panel no taller than
    // 56 px gets height 0.
    const auto sectionHeight = h > sectionTop ? std::max (0, h - 70) : 0;
    // Width left after the side margins and the gaps between sections. For example, w = 1000 with
    // three sections gives 960 - 24 = 936.
    const auto available =
        static_cast<float> (std::max (w - 2 * margin, 0) - (n > 1 ? sectionGap * (n - 1) : 0));
    float weights = 0.0f;
    for (const auto& s : sections)
        weights += s.weight;
    weights = std::max (weights, 0.001f);

    auto x = static_cast<float> (margin);
    for (auto& s : sections)
    {
        // Each section takes its weight's share. With weights 470, 430, 320 and 936 px, the widths
        // are about 360.6, 329.9 and 245.5.
        const auto width = available * s.weight / weights;
        // A panel narrower than its gaps gets empty sections rather than negative ones.
        s.bounds = {static_cast<int> (x),
                    sectionTop,
                    std::max (0, static_cast<int> (width)),
                    sectionHeight};
        x += width + static_cast<float> (sectionGap);

        const auto innerLeft = s.bounds.getX() + 14;
        const auto innerWidth = std::max (s.bounds.getWidth() - 28, 0);
        // Inside a section, from top to bottom: 9 px of padding, a title row of up to 26 px, a 6
        // px gap, then the content, with 9 px of padding below. When the section is short, each
        // part shrinks in that order, so none goes negative.
        const auto budget = std::max (sectionHeight - 18, 0);
        const auto title = std::min (titleRow, budget);
        const auto gap = std::min (6, budget - title);
        const auto content = budget - title - gap;
        const auto contentTop = sectionTop + 9 + title + gap;

        if (s.header != nullptr)
        {
            const auto headerWidth = std::min (innerWidth, s.headerWidth);
            // The header is right-aligned within the title row.
            s.header->setBounds (
                innerLeft + innerWidth - headerWidth, sectionTop + 9, headerWidth, title);
        }

        if (s.fill != nullptr)
        {
            // A fill component takes the whole content area, and the rows are then not laid out.
            s.fill->setBounds (innerLeft, contentTop, innerWidth, content);
            continue;
        }

        // The upper strip takes up to 38 px. The lower row gets at most 112 px of what is left
        // after a 6 px gap, and is centred vertically in any extra space.
        const auto upper = std::min (upperStrip, content);
        layoutRow (s.upperRow, {innerLeft, contentTop, innerWidth, upper});

        const auto rest = content - upper;
        const auto lowerGap = std::min (6, rest);
        const auto lowerSpace = rest - lowerGap;
        // For example, with 200 px left below the gap, the lower row is 112 px tall and offset
        // down by 44 px.
        const auto excess = std::max (lowerSpace - lowerRowMax, 0);
        layoutRow (s.lowerRow,
                   {innerLeft,
                    contentTop + upper + lowerGap + excess / 2,
                    innerWidth,
                    std::max (std::min (lowerSpace, lowerRowMax), 0)});
    }
}

void Panel::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const juce::String name (moduleNames[static_cast<size_t> (clampedModule (index))]);

    const auto titleFont = makeFont (20.0f, true, 0.12f);
    g.setColour (accent);
    g.setFont (titleFont);
    g.drawText (name,
                juce::Rectangle<int> (margin, 0, std::max (w - 2 * margin, 0), 44),
                juce::Justification::centredLeft,
                true);
    // The description starts 18 px after the title ends and stops at the right margin, or 100 px
    // short of it when the pills are shown.
    const auto titleWidth = static_cast<int> (textWidthIn (titleFont, name));

    const auto pillsRoom = powerPills != nullptr ? 100 : 0;
    g.setColour (Palette::textDim);
    g.setFont (makeFont (12.0f));
    g.drawText (
        description,
        juce::Rectangle<int> (
            titleWidth + 38, 0, std::max (0, w - 2 * margin - titleWidth - 18 - pillsRoom), 44),
        juce::Justification::centredLeft,
        true);

    g.setColour (Palette::control);
    // A one-pixel rule under the title band.
    g.fillRect (margin, 46, std::max (w - 2 * margin, 0), 1);

    for (const auto& s : sections)
    {
        const auto box = s.bounds.toFloat();
        // Zero-size sections from a cramped layout are skipped.
        if (box.isEmpty())
            continue;

        g.setColour (Palette::section);
        g.fillRoundedRectangle (box, 8.0f);
        g.setColour (Palette::raised);
        // The outline is inset half a pixel so its 1 px stroke stays within the box.
        g.drawRoundedRectangle (box.getX() + 0.5f,
                                box.getY() + 0.5f,
                                std::max (box.getWidth() - 1.0f, 0.0f),
                                std::max (box.getHeight() - 1.0f, 0.0f),
                                8.0f,
                                1.0f);
        // The title box matches the title row in resized: 14 px in, 9 px down, and at most 26 px
        // high.
        drawLabel (g,
                   s.title.toUpperCase(),
                   {box.getX() + 14.0f,
                    box.getY() + 9.0f,
                    std::max (box.getWidth() - 28.0f, 0.0f),
                    std::min (26.0f, std::max (box.getHeight() - 18.0f, 0.0f))},
                   Palette::textMuted,
                   10.5f,
                   true,
                   juce::Justification::centredLeft,
                   0.1f);
    }
}
} // namespace knock
