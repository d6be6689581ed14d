/*
 * Lays out a caption label above a rotary slider that has an editable value box below it. When the
 * id is found in the state, the slider is bound to that parameter. Optional range captions are
 * painted under the two ends of the dial. resized decides the slider's bounds, and
 * paintOverChildren reads them back to place those captions.
 */
#include "editor/Knob.h"

#include "editor/Fonts.h"
#include "editor/Palette.h"

namespace knock
{
namespace
{
constexpr int captionHeightMax = 14;
constexpr int textBoxHeight = 16;
constexpr int dialMax = 132;
constexpr int dialMin = 24;
constexpr float pi = juce::MathConstants<float>::pi;
} // namespace

Knob::Knob (juce::AudioProcessorValueTreeState& state,
            const juce::String& parameterId,
            const juce::String& caption,
            juce::Colour colour)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // The dial runs from 1.25 pi to 2.75 pi, 270 degrees clockwise from 12 o'clock, which leaves a
    // 90-degree gap at the bottom. true stops dragging at the ends.
    slider.setRotaryParameters (1.25f * pi, 2.75f * pi, true);
    slider.setColour (juce::Slider::rotarySliderFillColourId, colour);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, textBoxHeight);
    slider.setTextBoxIsEditable (true);
    addAndMakeVisible (slider);

    captionLabel.setText (caption.toUpperCase(), juce::dontSendNotification);
    captionLabel.setJustificationType (juce::Justification::centred);
    captionLabel.setFont (makeFont (10.5f, true));
    captionLabel.setColour (juce::Label::textColourId, Palette::textDim);
    captionLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (captionLabel);

    // If the id is unknown, the slider stays unbound. The default value is stored normalised, so
    // it is mapped back into the parameter's own range for the Alt double-click reset.
    if (auto* parameter = state.getParameter (parameterId))
    {
        attachment = std::make_unique<juce::SliderParameterAttachment> (
            *parameter, slider, state.undoManager);
        const auto defaultPlain = parameter->convertFrom0to1 (parameter->getDefaultValue());
        slider.setDoubleClickReturnValue (true, defaultPlain, juce::ModifierKeys::altModifier);
    }
}

// Drops the parameter binding explicitly before the slider is destroyed.
Knob::~Knob() { attachment.reset(); }

void Knob::setRangeCaptions (const juce::String& left, const juce::String& right)
{
    leftCaption = left.toUpperCase();
    rightCaption = right.toUpperCase();
    repaint();
}

void Knob::paintOverChildren (juce::Graphics& g)
{
    if (leftCaption.isEmpty() && rightCaption.isEmpty())
        return;

    const auto bounds = slider.getBounds();
    // r is half of the dial's square, which is the slider's bounds less the value box. A distance
    // of 0.72 r, close to sin 45 degrees times r, puts each caption under one end of the arc.
    // Example: bounds of 80 by 96 give r = 40 and d = 28.8, so the captions are centred 28.8 px
    // either side and 68.8 px below the top.
    const auto r =
        static_cast<float> (juce::jmin (bounds.getWidth(), bounds.getHeight() - textBoxHeight)) /
        2.0f;
    const auto d = 0.72f * r;
    const auto y = static_cast<float> (bounds.getY()) + r + d;
    const auto cx = static_cast<float> (bounds.getX() + bounds.getWidth() / 2);

    g.setColour (Palette::textDim.withAlpha (isEnabled() ? 0.95f : 0.4f));
    g.setFont (makeFont (8.5f, true));
    g.drawText (leftCaption,
                juce::Rectangle<float> (cx - d - 30.0f, y, 60.0f, 12.0f),
                juce::Justification::centred,
                true);
    g.drawText (rightCaption,
                juce::Rectangle<float> (cx + d - 30.0f, y, 60.0f, 12.0f),
                juce::Justification::centred,
                true);
}

void Knob::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto captionHeight = juce::jmin (h, captionHeightMax);
    captionLabel.setBounds (0, 0, w, captionHeight);

    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, w, textBoxHeight);

    // Example: w = 100 and h = 150 give a caption of 14 and a dial of min(150 - 14 - 18, 100, 132)
    // = 100, never below 24. The slider is then 100 wide and 116 tall at x = 0. A small dial still
    // gets at least half the width, for its value box.
    const auto dial = juce::jmax (juce::jmin (h - captionHeight - 18, w, dialMax), dialMin);
    const auto sliderWidth = juce::jmax (dial, w / 2);
    slider.setBounds ((w - sliderWidth) / 2, captionHeight, sliderWidth, dial + textBoxHeight);
}
} // namespace knock
