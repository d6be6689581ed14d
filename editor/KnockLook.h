/*
 * Declares a LookAndFeel_V4 subclass that replaces a chosen set of the framework's drawing and
 * font hooks: button backgrounds and text-button fonts, the combo box body, font and text
 * placement, the popup menu font, linear and rotary sliders, and the slider's text box. Any hook
 * it does not override keeps the V4 behaviour.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace knock
{
/** The editor's look-and-feel: the framework's widgets in Knockwell's dark palette. */
class KnockLook : public juce::LookAndFeel_V4
{
public:
    KnockLook();

    // The framework calls this when a button using this look paints its background. The
    // highlighted and down flags carry the hover and press state.
    void drawButtonBackground (juce::Graphics& g,
                               juce::Button& button,
                               const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown) override;
    // Gives the font for a text button's label; the button height is passed so the size can follow
    // it.
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

    // Paints the whole combo box body. buttonX to buttonH give the arrow's area within width by
    // height.
    void drawComboBox (juce::Graphics& g,
                       int width,
                       int height,
                       bool isButtonDown,
                       int buttonX,
                       int buttonY,
                       int buttonW,
                       int buttonH,
                       juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    // Places the label that shows the selected text inside the box.
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    juce::Font getPopupMenuFont() override;

    // Draws every linear style. sliderPos is the thumb's pixel position; the min and max positions
    // matter only for two- and three-value styles.
    void drawLinearSlider (juce::Graphics& g,
                           int x,
                           int y,
                           int width,
                           int height,
                           float sliderPos,
                           float minSliderPos,
                           float maxSliderPos,
                           juce::Slider::SliderStyle style,
                           juce::Slider& slider) override;
    // sliderPosProportional runs from 0 to 1 between the two rotary angles, which are in radians.
    void drawRotarySlider (juce::Graphics& g,
                           int x,
                           int y,
                           int width,
                           int height,
                           float sliderPosProportional,
                           float rotaryStartAngle,
                           float rotaryEndAngle,
                           juce::Slider& slider) override;
    // The framework takes ownership of the label this returns and uses it as the slider's value
    // box.
    juce::Label* createSliderTextBox (juce::Slider& slider) override;
};
} // namespace knock
