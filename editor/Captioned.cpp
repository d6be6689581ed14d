/*
 * Draws a caption in the top 14 px and places one child, at full width, from y = 16 to the bottom.
 * The child is added as a child component but is only pointed to, not owned.
 */
#include "editor/Captioned.h"

#include "editor/Fonts.h"
#include "editor/Palette.h"

namespace knock
{
namespace
{
constexpr int childTop = 16;
constexpr int captionHeight = 14;
} // namespace

Captioned::Captioned (const juce::String& captionText, juce::Component& captionedChild)
    : caption (captionText), child (&captionedChild)
{
    addAndMakeVisible (captionedChild);
}

Captioned::~Captioned() = default;

void Captioned::paint (juce::Graphics& g)
{
    // The caption fades to 40 % alpha while the component is disabled.
    g.setColour (Palette::textMuted.withMultipliedAlpha (isEnabled() ? 1.0f : 0.4f));
    g.setFont (makeFont (10.5f));
    g.drawText (caption,
                0,
                0,
                getWidth(),
                juce::jmin (getHeight(), captionHeight),
                juce::Justification::centredLeft,
                true);
}

void Captioned::resized()
{
    // jmax holds the child's height at 0 when this component is shorter than 16 px.
    child->setBounds (0, childTop, getWidth(), juce::jmax (getHeight() - childTop, 0));
}
} // namespace knock
