/*
 * Builds one text button per choice, or a single button for any other parameter, and binds them to
 * the parameter through a ParameterAttachment. A click sends a complete gesture. Toggle states
 * change only in showValue, when the attachment reports the value back. resized centres the pills
 * in one row below an optional caption and shrinks them together when their natural widths don't
 * fit.
 */
#include "editor/Pills.h"

#include "editor/Fonts.h"
#include "editor/Palette.h"

namespace knock
{
namespace
{
constexpr int captionRow = 16;
constexpr int captionTextHeight = 14;
constexpr int pillHeightMax = 26;
constexpr int pillPadding = 22;
constexpr int pillWidthMin = 44;
constexpr int pillGap = 5;
} // namespace

Pills::Pills (juce::AudioProcessorValueTreeState& state,
              const juce::String& parameterId,
              juce::Colour pillColour,
              const juce::String& captionText)
    : colour (pillColour), caption (captionText)
{
    auto* parameter = state.getParameter (parameterId);
    jassert (parameter != nullptr);

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        choices = choice->choices;
    else
        choices.add (caption.isNotEmpty() ? caption : parameter->getName (20));

    isSwitch = dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr;
    // A switch drops its caption, so no caption row is reserved or drawn.
    if (isSwitch)
        caption.clear();

    for (int i = 0; i < choices.size(); ++i)
    {
        auto* button = buttons.add (new juce::TextButton (choices[i]));
        button->setColour (juce::TextButton::buttonOnColourId, colour);
        button->setColour (juce::TextButton::textColourOnId, Palette::background);
        button->onClick = [this, i] { clicked (i); };
        addAndMakeVisible (button);
    }

    attachment = std::make_unique<juce::ParameterAttachment> (
        *parameter, [this] (float value) { showValue (value); }, nullptr);
    // Sets the starting toggle states from the parameter's current value.
    attachment->sendInitialUpdate();
}

Pills::~Pills() { attachment.reset(); }

void Pills::setTooltip (const juce::String& text)
{
    for (auto* button : buttons)
        button->setTooltip (text);
}

void Pills::showValue (float value)
{
    const auto index = juce::roundToInt (value);
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setToggleState (isSwitch ? value > 0.5f : i == index,
                                    juce::dontSendNotification);
}

void Pills::clicked (int index)
{
    // A switch pill flips whichever state is currently shown, sending 0 or 1.
    if (isSwitch)
        attachment->setValueAsCompleteGesture (buttons[0]->getToggleState() ? 0.0f : 1.0f);
    else
        attachment->setValueAsCompleteGesture (static_cast<float> (index));
}

void Pills::paint (juce::Graphics& g)
{
    if (caption.isEmpty())
        return;

    g.setColour (Palette::textDim);
    g.setFont (makeFont (10.5f, true));
    g.drawText (caption.toUpperCase(),
                0,
                0,
                getWidth(),
                juce::jmin (getHeight(), captionTextHeight),
                juce::Justification::centred,
                true);
}

void Pills::resized()
{
    const auto w = getWidth();
    auto h = getHeight();
    auto top = 0;
    if (caption.isNotEmpty())
    {
        top = juce::jmin (h, captionRow);
        h -= top;
    }

    // Pills are at most 26 px high and are centred vertically in the space left under the caption
    // row.
    const auto pillHeight = juce::jmin (h, pillHeightMax);
    const auto y = top + (h - pillHeight) / 2;

    const auto font = makeFont (11.5f, true);
    juce::Array<int> widths;
    auto total = pillGap * (buttons.size() - 1);
    for (auto* button : buttons)
    {
        const auto natural = juce::jmax (
            static_cast<int> (textWidthIn (font, button->getButtonText())) + pillPadding,
            pillWidthMin);
        widths.add (natural);
        total += natural;
    }

    // Natural widths 60, 50 and 44 plus two 5 px gaps total 164; in 120 px k is about 0.73, which
    // gives widths 43, 36 and 32, gaps of 3, and a start at x 0.
    const auto k = w < total ? static_cast<float> (w) / static_cast<float> (total) : 1.0f;
    auto x = juce::jmax ((w - static_cast<int> (static_cast<float> (total) * k)) / 2, 0);
    const auto gap = static_cast<int> (static_cast<float> (pillGap) * k);

    for (int i = 0; i < buttons.size(); ++i)
    {
        const auto width = static_cast<int> (static_cast<float> (widths[i]) * k);
        buttons[i]->setBounds (x, y, width, pillHeight);
        x += width + gap;
    }
}
} // namespace knock
