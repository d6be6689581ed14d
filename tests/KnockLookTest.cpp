/*
 * Checks the custom look's drawing by rendering widgets into images and sampling chosen pixels.
 * Dial draws one 100 x 100 rotary slider on the window background and reads pixels at a radius and
 * an angle measured clockwise from twelve o'clock. The tests cover the colour table the look sets,
 * bipolar and unipolar value arcs, dimming when disabled and the bodyAlpha slider property. They
 * also cover the vertical fader, the pill-shaped text button, the combo box, and the fonts the
 * look hands out.
 */
#include "editor/KnockLook.h"

#include "WidgetTestHelpers.h"
#include "editor/Palette.h"

#include <gtest/gtest.h>

using knock::Palette;
using knock::test::describe;
using knock::test::near;

namespace
{
// The dial runs from 225 to 495 degrees clockwise from twelve o'clock: a 270-degree span whose
// middle, 2 pi, is twelve o'clock.
constexpr float startAngle = 1.25f * juce::MathConstants<float>::pi;
constexpr float endAngle = 2.75f * juce::MathConstants<float>::pi;
const juce::Colour fillColour {0xffff6b3d};

/** A 100 x 100 dial drawn by the look on the window background. */
struct Dial
{
    // Sets up the slider so the look can read its range, colour and enabled state, then draws once
    // into image at the value's proportion of the range.
    Dial (double minimum, double maximum, double value, bool enabled = true)
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setRotaryParameters (startAngle, endAngle, true);
        slider.setRange (minimum, maximum);
        slider.setValue (value, juce::dontSendNotification);
        slider.setColour (juce::Slider::rotarySliderFillColourId, fillColour);
        slider.setEnabled (enabled);
        juce::Graphics g (image);
        g.fillAll (Palette::background);
        // The look is called directly rather than through the slider's paint, so the image holds
        // only the dial.
        look.drawRotarySlider (g,
                               0,
                               0,
                               100,
                               100,
                               static_cast<float> (slider.valueToProportionOfLength (value)),
                               startAngle,
                               endAngle,
                               slider);
    }

    // The pixel on the value arc at an angle clockwise from twelve o'clock. Area 92 x 92 at
    // (4, 4): radius 46, track 5.52 wide, arc radius 43.24 around (50, 50).
    juce::Colour onArc (float angle) const { return at (43.24f, angle); }

    // Converts a polar position to a pixel: sin gives x and cos gives y upward from the centre
    // (50, 50), and subtracting 0.5 before rounding picks the pixel whose area holds the point.
    juce::Colour at (float radius, float angle) const
    {
        return image.getPixelAt (juce::roundToInt (50.0f + radius * std::sin (angle) - 0.5f),
                                 juce::roundToInt (50.0f - radius * std::cos (angle) - 0.5f));
    }

    knock::KnockLook look;
    juce::Slider slider;
    // Cleared to transparent on creation, then painted in the constructor.
    juce::Image image {juce::Image::ARGB, 100, 100, true};
};

// Lets the cases be written in degrees.
float degrees (float d) { return juce::degreesToRadians (d); }
} // namespace

TEST (KnockLook, SetsTheColourTable)
{
    knock::KnockLook look;
    const juce::Colour transparent {0x00000000};
    // Selection highlight: bright text at alpha 76 of 255, which the last check confirms.
    const juce::Colour highlight = Palette::textBright.withAlpha (static_cast<juce::uint8> (76));
    const struct
    {
        int id;
        juce::Colour colour;
    } cases[] = {
        {juce::ResizableWindow::backgroundColourId, Palette::background},
        {juce::Slider::textBoxTextColourId, Palette::text},
        {juce::Slider::textBoxOutlineColourId, transparent},
        {juce::Slider::textBoxBackgroundColourId, transparent},
        {juce::Slider::textBoxHighlightColourId, highlight},
        {juce::Slider::rotarySliderOutlineColourId, Palette::track},
        {juce::Label::textColourId, Palette::text},
        {juce::ComboBox::backgroundColourId, Palette::control},
        {juce::ComboBox::textColourId, Palette::text},
        {juce::ComboBox::outlineColourId, transparent},
        {juce::ComboBox::arrowColourId, Palette::textDim},
        {juce::PopupMenu::backgroundColourId, Palette::panel},
        {juce::PopupMenu::textColourId, Palette::text},
        {juce::PopupMenu::highlightedBackgroundColourId, Palette::track},
        {juce::PopupMenu::highlightedTextColourId, Palette::textBright},
        {juce::PopupMenu::headerTextColourId, Palette::textDim},
        {juce::TextButton::buttonColourId, Palette::control},
        {juce::TextButton::buttonOnColourId, Palette::textBright},
        {juce::TextButton::textColourOffId, Palette::textDim},
        {juce::TextButton::textColourOnId, Palette::background},
        {juce::TextEditor::backgroundColourId, Palette::panel},
        {juce::TextEditor::textColourId, Palette::text},
        {juce::TextEditor::highlightColourId, highlight},
        {juce::CaretComponent::caretColourId, Palette::textBright},
        {juce::TooltipWindow::backgroundColourId, Palette::control},
        {juce::TooltipWindow::textColourId, Palette::text},
        {juce::TooltipWindow::outlineColourId, Palette::track},
    };
    for (const auto& c : cases)
        EXPECT_EQ (look.findColour (c.id).getARGB(), c.colour.getARGB()) << std::hex << c.id;

    EXPECT_EQ (highlight.getAlpha(), 76);
}

TEST (KnockLook, BipolarDialFillsFromItsZeroPoint)
{
    // -24..+24: the value 0 sits at twelve o'clock; 6 dB is 33.75 degrees either side of it.
    const struct
    {
        const char* name;
        double value;
        juce::Colour clockwise;
        juce::Colour anticlockwise;
    } cases[] = {
        {"zero draws no arc", 0.0, Palette::track, Palette::track},
        {"+6 runs clockwise", 6.0, fillColour, Palette::track},
        {"-6 runs anticlockwise", -6.0, Palette::track, fillColour},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Dial dial (-24.0, 24.0, c.value);
        // Away from the rounded ends, which reach about 3.7 degrees past either end of an arc.
        for (const auto d : {8.0f, 15.0f, 28.0f})
        {
            EXPECT_TRUE (near (dial.onArc (degrees (d)), c.clockwise))
                << d << " " << describe (dial.onArc (degrees (d)));
            EXPECT_TRUE (near (dial.onArc (degrees (-d)), c.anticlockwise))
                << -d << " " << describe (dial.onArc (degrees (-d)));
        }
        // 45 degrees lies past the 33.75-degree arc on both sides, so only the track shows there.
        EXPECT_TRUE (near (dial.onArc (degrees (45.0f)), Palette::track));
        EXPECT_TRUE (near (dial.onArc (degrees (-45.0f)), Palette::track));
    }
}

TEST (KnockLook, UnipolarDialFillsFromItsStart)
{
    for (const auto value : {2000.0, 10000.0, 18000.0})
    {
        SCOPED_TRACE (value);
        // Range 20 to 20000: the arc starts at the start angle whatever the value.
        Dial dial (20.0, 20000.0, value);
        // The value's angle is the start angle plus its proportion of the 270-degree span.
        const auto valueAngle =
            startAngle + static_cast<float> (dial.slider.valueToProportionOfLength (value)) *
                             (endAngle - startAngle);
        // Samples 8 degrees inside the start and inside the value end, which clears the rounded
        // ends, and 8 degrees past the value, where only track shows.
        EXPECT_TRUE (near (dial.onArc (startAngle + degrees (8.0f)), fillColour));
        EXPECT_TRUE (near (dial.onArc (valueAngle - degrees (8.0f)), fillColour));
        EXPECT_TRUE (near (dial.onArc (valueAngle + degrees (8.0f)), Palette::track));
    }
}

TEST (KnockLook, DisabledDialDimsArcAndPointer)
{
    // Value angle 33.75 degrees; body radius 43.24 - 1.3 * 5.52 = 36.06, pointer from 25% to 78%.
    const auto pointerAngle = degrees (33.75f);
    Dial enabled (-24.0, 24.0, 6.0, true);
    Dial disabled (-24.0, 24.0, 6.0, false);

    // Radius 18 lies on the pointer, which runs from 0.25 * 36.06 = 9.0 to 0.78 * 36.06 = 28.1.
    EXPECT_TRUE (near (enabled.at (18.0f, pointerAngle), Palette::text))
        << describe (enabled.at (18.0f, pointerAngle));
    EXPECT_TRUE (near (disabled.at (18.0f, pointerAngle), Palette::textDim))
        << describe (disabled.at (18.0f, pointerAngle));

    // The value arc lies over the track.
    const auto dimmedArc = Palette::track.overlaidWith (fillColour.withMultipliedAlpha (0.35f));
    EXPECT_TRUE (near (disabled.onArc (degrees (15.0f)), dimmedArc))
        << describe (disabled.onArc (degrees (15.0f)));
}

TEST (KnockLook, BodyAlphaPropertySetsTheBodyOpacity)
{
    // A point on the body away from the pointer, which points at twelve o'clock for the value 0.
    const struct
    {
        double alpha;
        juce::Colour expected;
    } cases[] = {
        {1.0, Palette::control},
        {0.0, Palette::background},
        {-2.0, Palette::background},
        {0.5,
         Palette::background.overlaidWith (
             Palette::control.withAlpha (static_cast<juce::uint8> (128)))},
    };
    // Alpha 1 shows the body colour, 0 shows the background, -2 is held at 0, and 0.5 blends the
    // body at alpha 128 over the background.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.alpha);
        knock::KnockLook look;
        juce::Slider slider;
        slider.setRange (-1.0, 1.0);
        slider.getProperties().set ("bodyAlpha", c.alpha);
        juce::Image image (juce::Image::ARGB, 100, 100, true);
        {
            juce::Graphics g (image);
            g.fillAll (Palette::background);
            // Drawn at proportion 0.5, so the pointer points up and pixel (50, 70), 20 below the
            // centre, shows only the body.
            look.drawRotarySlider (g, 0, 0, 100, 100, 0.5f, startAngle, endAngle, slider);
        }
        EXPECT_TRUE (near (image.getPixelAt (50, 70), c.expected))
            << describe (image.getPixelAt (50, 70));
    }
}

TEST (KnockLook, VerticalFaderFillsBetweenZeroAndThumb)
{
    knock::KnockLook look;
    // NoTextBox leaves the whole 40 x 200 image to the track.
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setRange (-12.0, 12.0);
    slider.setColour (juce::Slider::rotarySliderFillColourId, fillColour);
    // With the track from 0 to 200 and range -12 to 12, the thumb at y 50 stands for 12 - 24 * 50
    // / 200 = +6, and 0 falls halfway down.
    juce::Image image (juce::Image::ARGB, 40, 200, true);
    {
        juce::Graphics g (image);
        g.fillAll (Palette::background);
        // Thumb at y 50, the value 0 at y 100.
        look.drawLinearSlider (
            g, 0, 0, 40, 200, 50.0f, 0.0f, 200.0f, juce::Slider::LinearVertical, slider);
    }
    // y 80 lies between the thumb and zero, so it is filled; y 150 lies below zero and shows bare
    // track.
    EXPECT_TRUE (near (image.getPixelAt (20, 80), fillColour))
        << describe (image.getPixelAt (20, 80));
    EXPECT_TRUE (near (image.getPixelAt (20, 150), Palette::track))
        << describe (image.getPixelAt (20, 150));
    // x 28 on the zero line samples a brighter mark; at the thumb's height, x 12 hits its body and
    // x 20 its centre line in text colour.
    EXPECT_TRUE (near (image.getPixelAt (28, 100), Palette::track.brighter (0.25f)));
    EXPECT_TRUE (near (image.getPixelAt (12, 50), Palette::control.brighter (0.15f)));
    EXPECT_TRUE (near (image.getPixelAt (20, 50), Palette::text));
}

TEST (KnockLook, TextButtonIsAPillDimmedWhenDisabled)
{
    knock::KnockLook look;
    juce::TextButton button ("X");
    button.setLookAndFeel (&look);
    button.setBounds (0, 0, 100, 24);

    const struct
    {
        const char* name;
        bool enabled;
        bool on;
        juce::Colour body;
    } cases[] = {
        {"off", true, false, Palette::control},
        {"on", true, true, Palette::textBright},
        {"disabled",
         false,
         false,
         Palette::background.overlaidWith (Palette::control.withMultipliedAlpha (0.5f))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        button.setEnabled (c.enabled);
        button.setToggleState (c.on, juce::dontSendNotification);
        // Each state is drawn into a fresh snapshot of the same button.
        const auto image = knock::test::snapshotOn (button, Palette::background);
        // Both ends are half circles of radius 11.5: the corner pixel (2, 2) lies outside.
        EXPECT_TRUE (near (image.getPixelAt (2, 2), Palette::background))
            << describe (image.getPixelAt (2, 2));
        // (12, 3) and (90, 20) lie inside the pill near both ends, so they show that state's body
        // colour.
        EXPECT_TRUE (near (image.getPixelAt (12, 3), c.body))
            << describe (image.getPixelAt (12, 3));
        EXPECT_TRUE (near (image.getPixelAt (90, 20), c.body))
            << describe (image.getPixelAt (90, 20));
    }
    button.setLookAndFeel (nullptr);
}

TEST (KnockLook, ComboBoxBodyAndTextPlacement)
{
    knock::KnockLook look;
    juce::ComboBox box;
    box.setLookAndFeel (&look);
    box.setBounds (0, 0, 200, 28);
    box.addItem ("Default", 1);

    const auto enabled = knock::test::snapshotOn (box, Palette::background);
    // Row 3 in the middle lies inside the body.
    EXPECT_TRUE (near (enabled.getPixelAt (100, 3), Palette::control));

    box.setEnabled (false);
    const auto disabled = knock::test::snapshotOn (box, Palette::background);
    EXPECT_TRUE (
        near (disabled.getPixelAt (100, 3),
              Palette::background.overlaidWith (Palette::control.withMultipliedAlpha (0.5f))))
        << describe (disabled.getPixelAt (100, 3));

    juce::Label label;
    look.positionComboBoxText (box, label);
    // The text is inset 8 from the left and 1 from top and bottom and is 174 wide, which leaves 18
    // pixels at the right of the 200-wide box.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (8, 1, 174, 26));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 13.0f);
    box.setLookAndFeel (nullptr);
}

TEST (KnockLook, FontsOfButtonsMenusAndTextBoxes)
{
    knock::KnockLook look;
    juce::TextButton button;
    juce::Slider slider;
    // Button text is bold at 11.5 for a 24-high button; menu text is regular at 14, and slider
    // text boxes use 12.
    const auto buttonFont = look.getTextButtonFont (button, 24);
    EXPECT_FLOAT_EQ (buttonFont.getHeight(), 11.5f);
    EXPECT_TRUE (buttonFont.isBold());
    EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 14.0f);
    EXPECT_FALSE (look.getPopupMenuFont().isBold());

    std::unique_ptr<juce::Label> textBox (look.createSliderTextBox (slider));
    EXPECT_FLOAT_EQ (textBox->getFont().getHeight(), 12.0f);
}
