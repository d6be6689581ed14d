/*
 * Gives the editor one look. The constructor maps the palette onto the framework's colour ids. The
 * overrides draw pill-shaped text buttons, flat combo boxes with a drawn chevron, vertical sliders
 * as a thin track filled from zero, and rotary sliders as an arc around a round body. The drawing
 * reads colours from the component through findColour where it can, so a colour set on one widget,
 * such as a knob's fill colour, replaces the default set here. Every font comes from makeFont.
 */
#include "editor/KnockLook.h"

#include "editor/Fonts.h"
#include "editor/Palette.h"

namespace knock
{
namespace
{
// Fully transparent; used to hide outlines and backgrounds.
const juce::Colour transparent {0x00000000};

// The proportion of the value 0 when the slider's range spans zero, else 0.
double originProportion (juce::Slider& slider)
{
    // Only a range with a negative and a positive end holds zero. For 0 to 1 the fill starts at
    // the left end; for -12 to 12 with no skew it starts at 0.5.
    if (slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0)
        return slider.valueToProportionOfLength (0.0);
    return 0.0;
}

juce::uint8 alphaByte (double alpha)
{
    // Clamps to 0..1 before scaling so the byte cannot wrap; 0.2 gives 51.
    if (alpha <= 0.0)
        return 0;
    if (alpha >= 1.0)
        return 255;
    return static_cast<juce::uint8> (juce::roundToInt (alpha * 255.0));
}
} // namespace

KnockLook::KnockLook()
{
    // 0.3 of full alpha, as the byte 76.
    const auto highlight = Palette::textBright.withAlpha (static_cast<juce::uint8> (76));

    setColour (juce::ResizableWindow::backgroundColourId, Palette::background);
    setColour (juce::Slider::textBoxTextColourId, Palette::text);
    setColour (juce::Slider::textBoxOutlineColourId, transparent);
    setColour (juce::Slider::textBoxBackgroundColourId, transparent);
    setColour (juce::Slider::textBoxHighlightColourId, highlight);
    setColour (juce::Slider::rotarySliderOutlineColourId, Palette::track);
    setColour (juce::Label::textColourId, Palette::text);
    setColour (juce::ComboBox::backgroundColourId, Palette::control);
    setColour (juce::ComboBox::textColourId, Palette::text);
    setColour (juce::ComboBox::outlineColourId, transparent);
    setColour (juce::ComboBox::arrowColourId, Palette::textDim);
    setColour (juce::PopupMenu::backgroundColourId, Palette::panel);
    setColour (juce::PopupMenu::textColourId, Palette::text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::track);
    setColour (juce::PopupMenu::highlightedTextColourId, Palette::textBright);
    setColour (juce::PopupMenu::headerTextColourId, Palette::textDim);
    setColour (juce::TextButton::buttonColourId, Palette::control);
    setColour (juce::TextButton::buttonOnColourId, Palette::textBright);
    setColour (juce::TextButton::textColourOffId, Palette::textDim);
    setColour (juce::TextButton::textColourOnId, Palette::background);
    setColour (juce::TextEditor::backgroundColourId, Palette::panel);
    setColour (juce::TextEditor::textColourId, Palette::text);
    setColour (juce::TextEditor::highlightColourId, highlight);
    setColour (juce::CaretComponent::caretColourId, Palette::textBright);
    setColour (juce::TooltipWindow::backgroundColourId, Palette::control);
    setColour (juce::TooltipWindow::textColourId, Palette::text);
    setColour (juce::TooltipWindow::outlineColourId, Palette::track);
}

// The colour argument is ignored. The button's own colour ids are read instead, using the on
// colour while toggled, so toggle buttons show their state. Hover or press brightens the colour by
// 0.12, and a disabled button is drawn at half alpha.
void KnockLook::drawButtonBackground (juce::Graphics& g,
                                      juce::Button& button,
                                      const juce::Colour&,
                                      bool shouldDrawButtonAsHighlighted,
                                      bool shouldDrawButtonAsDown)
{
    auto colour = button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                             : juce::TextButton::buttonColourId);
    if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
        colour = colour.brighter (0.12f);
    colour = colour.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    const auto w = juce::jmax (static_cast<float> (button.getWidth()) - 1.0f, 0.0f);
    const auto h = juce::jmax (static_cast<float> (button.getHeight()) - 1.0f, 0.0f);
    g.setColour (colour);
    // A corner radius of half the height turns the rectangle into a pill.
    g.fillRoundedRectangle (0.5f, 0.5f, w, h, h / 2.0f);
}

juce::Font KnockLook::getTextButtonFont (juce::TextButton&, int) { return makeFont (11.5f, true); }

// Draws the body, at half alpha when disabled, and a downward chevron 8 px wide centred 14 px from
// the right edge. The text is not drawn here.
void KnockLook::drawComboBox (
    juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId)
                     .withMultipliedAlpha (box.isEnabled() ? 1.0f : 0.5f));
    g.fillRoundedRectangle (
        0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 5.0f);

    juce::Path chevron;
    chevron.startNewSubPath (w - 18.0f, h / 2.0f - 2.0f);
    chevron.lineTo (w - 14.0f, h / 2.0f + 2.5f);
    chevron.lineTo (w - 10.0f, h / 2.0f - 2.0f);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId));
    g.strokePath (
        chevron,
        juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font KnockLook::getComboBoxFont (juce::ComboBox&) { return makeFont (13.0f); }

void KnockLook::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label starts 8 px in and ends 18 px from the right edge, where the chevron begins.
    label.setBounds (8, 1, box.getWidth() - 26, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

juce::Font KnockLook::getPopupMenuFont() { return makeFont (14.0f); }

void KnockLook::drawLinearSlider (juce::Graphics& g,
                                  int x,
                                  int y,
                                  int width,
                                  int height,
                                  float sliderPos,
                                  float minSliderPos,
                                  float maxSliderPos,
                                  juce::Slider::SliderStyle style,
                                  juce::Slider& slider)
{
    // Only vertical linear sliders get the custom drawing; every other linear style falls back to
    // the default look.
    if (style != juce::Slider::LinearVertical)
    {
        juce::LookAndFeel_V4::drawLinearSlider (
            g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    constexpr float trackWidth = 5.0f;
    const auto cx = static_cast<float> (x) + static_cast<float> (width) / 2.0f;
    const auto top = static_cast<float> (y);
    const auto h = static_cast<float> (height);

    g.setColour (Palette::track);
    g.fillRoundedRectangle (cx - trackWidth / 2.0f, top, trackWidth, h, 2.5f);

    // Proportions grow from the bottom up while y grows downward, hence 1 - p0. The fill spans
    // from the zero level to the thumb in either direction, so a slider whose zero lies inside the
    // range fills up or down from there.
    const auto p0 = static_cast<float> (slider.valueToProportionOfLength (0.0));
    const auto zeroY = top + (1.0f - p0) * h;
    g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId));
    g.fillRoundedRectangle (cx - trackWidth / 2.0f,
                            juce::jmin (sliderPos, zeroY),
                            trackWidth,
                            std::abs (sliderPos - zeroY),
                            2.5f);

    g.setColour (Palette::track.brighter (0.25f));
    // An 18 px tick marks zero; floor puts it on a whole pixel row.
    g.fillRect (cx - 9.0f, std::floor (zeroY), 18.0f, 1.0f);

    // The thumb is a 22 by 10 rounded block centred on sliderPos, with a 14 by 2 line across its
    // middle.
    g.setColour (Palette::control.brighter (0.15f));
    g.fillRoundedRectangle (cx - 11.0f, sliderPos - 5.0f, 22.0f, 10.0f, 4.0f);
    g.setColour (Palette::text);
    g.fillRoundedRectangle (cx - 7.0f, sliderPos - 1.0f, 14.0f, 2.0f, 1.0f);
}

void KnockLook::drawRotarySlider (juce::Graphics& g,
                                  int x,
                                  int y,
                                  int width,
                                  int height,
                                  float sliderPosProportional,
                                  float rotaryStartAngle,
                                  float rotaryEndAngle,
                                  juce::Slider& slider)
{
    // The dial fits the smaller side of the area after 4 px come off each edge. Example: a radius
    // of 40 gives a track 4.8 wide (12 %, at least 2.5). The arc radius is then 37.6, which keeps
    // the stroke inside, and the body radius is 37.6 - 6.24 = 31.36.
    const auto area = juce::Rectangle<int> (x, y, width, height).toFloat().reduced (4.0f);
    const auto radius =
        juce::jmin (juce::jmax (area.getWidth(), 0.0f), juce::jmax (area.getHeight(), 0.0f)) / 2.0f;
    const auto centre = area.getCentre();
    const auto trackWidth = juce::jmax (0.12f * radius, 2.5f);
    const auto arcRadius = radius - trackWidth / 2.0f;
    const auto enabled = slider.isEnabled();
    const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId)
                          .withMultipliedAlpha (enabled ? 1.0f : 0.35f);
    const juce::PathStrokeType stroke (
        trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    track.addCentredArc (
        centre.x, centre.y, arcRadius, arcRadius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (Palette::track);
    g.strokePath (track, stroke);

    const auto span = rotaryEndAngle - rotaryStartAngle;
    const auto valueAngle = rotaryStartAngle + sliderPosProportional * span;
    // The fill arc runs between the origin and the value, passed smaller angle first, so on a
    // range spanning zero it grows either way from the zero point. When the two are within 0.001
    // rad, no arc is drawn.
    const auto originAngle =
        rotaryStartAngle + static_cast<float> (originProportion (slider)) * span;

    if (std::abs (valueAngle - originAngle) > 0.001f)
    {
        juce::Path arc;
        arc.addCentredArc (centre.x,
                           centre.y,
                           arcRadius,
                           arcRadius,
                           0.0f,
                           juce::jmin (valueAngle, originAngle),
                           juce::jmax (valueAngle, originAngle),
                           true);
        g.setColour (fill);
        g.strokePath (arc, stroke);
    }

    const auto bodyRadius = arcRadius - 1.3f * trackWidth;
    // A slider may set a bodyAlpha property to make its body see-through. When the property is
    // absent it is 1, and alphaByte clamps whatever is set.
    const auto bodyAlpha =
        static_cast<double> (slider.getProperties().getWithDefault ("bodyAlpha", 1.0));
    g.setColour (Palette::control.withAlpha (alphaByte (bodyAlpha)));
    g.fillEllipse (
        centre.x - bodyRadius, centre.y - bodyRadius, 2.0f * bodyRadius, 2.0f * bodyRadius);

    // Angles run clockwise from 12 o'clock, so x follows sin and y follows -cos. The pointer spans
    // 25 % to 78 % of the body radius and is at least 2 px thick.
    const auto sinV = std::sin (valueAngle);
    const auto cosV = std::cos (valueAngle);
    g.setColour (enabled ? Palette::text : Palette::textDim);
    g.drawLine (centre.x + 0.25f * bodyRadius * sinV,
                centre.y - 0.25f * bodyRadius * cosV,
                centre.x + 0.78f * bodyRadius * sinV,
                centre.y - 0.78f * bodyRadius * cosV,
                juce::jmax (0.55f * trackWidth, 2.0f));
}

juce::Label* KnockLook::createSliderTextBox (juce::Slider& slider)
{
    // Keeps the default text box and only sets its font height to 12.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    label->setFont (makeFont (12.0f));
    return label;
}
} // namespace knock
