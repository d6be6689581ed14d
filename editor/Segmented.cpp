/*
 * Lays out and draws a row of segments, one per label, for a choice parameter. When no labels are
 * given, the constructor takes the parameter's own choice names. It hands the `selected` index to
 * attachChoiceIndex, and paint reads that index to decide which segment is lit. segmentBounds is
 * the single layout used both by paint and by mouseDown, so the click areas match what is drawn. A
 * click sends the segment's index as one complete gesture.
 */
#include "editor/Segmented.h"

#include "editor/ChoiceAttachment.h"
#include "editor/Fonts.h"
#include "editor/Palette.h"

namespace knock
{
namespace
{
constexpr float boxHeightMax = 30.0f;
constexpr float inset = 2.0f;
constexpr float segmentGap = 2.0f;
constexpr float labelPadding = 16.0f;

juce::Font labelFont() { return makeFont (11.0f, true); }
} // namespace

Segmented::Segmented (juce::AudioProcessorValueTreeState& state,
                      const juce::String& parameterId,
                      juce::Colour selectedColour,
                      const juce::StringArray& segmentLabels)
    : colour (selectedColour), labels (segmentLabels)
{
    auto* parameter = state.getParameter (parameterId);
    // The assertion only fires in debug builds, and a missing parameter would be dereferenced when
    // attaching below.
    jassert (parameter != nullptr);

    // When labels are empty and the parameter is not a choice parameter, labels stay empty and no
    // segment is drawn or clickable.
    if (labels.isEmpty())
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
            labels = choice->choices;

    attachment = attachChoiceIndex (*parameter, *this, selected);
}

Segmented::~Segmented() { attachment.reset(); }

juce::Rectangle<float> Segmented::box() const
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // The box is at most 30 px tall and centred vertically in a taller component.
    const auto bh = juce::jmin (boxHeightMax, h);
    return {0.0f, (h - bh) / 2.0f, w, bh};
}

std::vector<juce::Rectangle<float>> Segmented::segmentBounds() const
{
    const auto outer = box();
    // The inner area is inset 2 px on every side and clamped to zero, so a tiny component gives
    // empty segments rather than negative ones.
    const juce::Rectangle<float> inner (inset,
                                        outer.getY() + inset,
                                        juce::jmax (outer.getWidth() - 2.0f * inset, 0.0f),
                                        juce::jmax (outer.getHeight() - 2.0f * inset, 0.0f));

    const auto n = labels.size();
    const auto font = labelFont();
    std::vector<float> natural;
    float sum = 0.0f;
    for (const auto& label : labels)
    {
        // A label's natural width is its floored text width plus 16 px of padding.
        natural.push_back (labelPadding + std::floor (textWidthIn (font, label)));
        sum += natural.back();
    }

    const auto available =
        n >= 2 ? inner.getWidth() - segmentGap * static_cast<float> (n - 1) : inner.getWidth();
    std::vector<juce::Rectangle<float>> bounds;
    auto x = inner.getX();
    for (const auto ni : natural)
    {
        // Spare room is shared equally; too little room shrinks every segment in proportion.
        const auto width = available >= sum ? ni + (available - sum) / static_cast<float> (n)
                                            : available * ni / juce::jmax (sum, 1.0f);
        bounds.emplace_back (x, inner.getY(), width, inner.getHeight());
        x += width + segmentGap;
    }
    return bounds;
}

void Segmented::mouseDown (const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;

    const auto segments = segmentBounds();
    for (size_t i = 0; i < segments.size(); ++i)
    {
        // A little slack so a press just off a thin segment still lands.
        if (segments[i].expanded (1.0f, 4.0f).contains (e.position))
        {
            // The segment index is passed directly as the choice index, in the parameter's own
            // units rather than normalised.
            attachment->setValueAsCompleteGesture (static_cast<float> (i));
            return;
        }
    }
}

void Segmented::paint (juce::Graphics& g)
{
    // A disabled row is drawn at 40% alpha, and mouseDown ignores it entirely.
    const auto a = isEnabled() ? 1.0f : 0.4f;
    const auto outer = box();

    g.setColour (Palette::background);
    g.fillRoundedRectangle (outer, 7.0f);
    g.setColour (Palette::raised);
    g.drawRoundedRectangle (outer.reduced (0.5f), 7.0f, 1.0f);

    const auto segments = segmentBounds();
    g.setFont (labelFont());
    for (size_t i = 0; i < segments.size(); ++i)
    {
        // A selected index outside the segment range lights no segment.
        const auto isSelected = static_cast<int> (i) == selected;
        if (isSelected)
        {
            g.setColour (colour.withMultipliedAlpha (a));
            g.fillRoundedRectangle (segments[i], 5.0f);
        }
        g.setColour (
            (isSelected ? Palette::background : Palette::textSoft).withMultipliedAlpha (a));
        g.drawText (labels[static_cast<int> (i)], segments[i], juce::Justification::centred, false);
    }
}
} // namespace knock
