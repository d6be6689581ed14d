/*
 * Checks the Knob component, which pairs a caption label with a rotary slider bound to one
 * processor parameter. The fixture gives each test its own processor and look. The tests cover
 * layout at several sizes, caption text and a range taken from the parameter, and a mouse drag
 * reaching the parameter as one begin/end pair. They also cover alt-click back to the default, an
 * id with no parameter behind it, and range captions drawn beside the dial.
 */
#include "editor/Knob.h"

#include "ProcessorFixture.h"
#include "WidgetTestHelpers.h"
#include "editor/KnockLook.h"
#include "editor/Palette.h"
#include "plugin/ParamIds.h"

#include <gtest/gtest.h>

namespace ids = knock::ParamIds;
using knock::Palette;
using knock::test::GestureCounter;
using knock::test::mouseAt;
using knock::test::plainValue;

namespace
{
// Each test gets its own processor, so parameter changes never carry over between tests.
struct KnobFixture : ::testing::Test
{
    KnockProcessor processor;
    knock::KnockLook look;
};
} // namespace

TEST_F (KnobFixture, LayoutFollowsTheKnobsSize)
{
    const struct
    {
        int w, h;
        juce::Rectangle<int> slider;
    } cases[] = {
        {80, 120, {0, 14, 80, 96}},
        {200, 60, {50, 14, 100, 44}},
        // The dial never shrinks below 24, so the slider overflows a knob this small.
        {40, 30, {8, 14, 24, 40}},
    };
    // The slider is centred across the knob: at 200 wide, (200 - 100) / 2 = 50, and at 40 wide,
    // (40 - 24) / 2 = 8.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        knock::Knob knob (processor.apvts, ids::punch, "Punch", Palette::gold);
        knob.setSize (c.w, c.h);
        EXPECT_EQ (knob.captionLabel.getBounds(), juce::Rectangle<int> (0, 0, c.w, 14));
        EXPECT_EQ (knob.slider.getBounds(), c.slider);
        // The text box spans the full knob width and is 16 high, even when that is wider than the
        // slider.
        EXPECT_EQ (knob.slider.getTextBoxWidth(), c.w);
        EXPECT_EQ (knob.slider.getTextBoxHeight(), 16);
    }
}

TEST_F (KnobFixture, ShowsCaptionInCapitalsAndTakesTheParametersRange)
{
    knock::Knob knob (processor.apvts, ids::smashAttack, "Attack", Palette::red);
    EXPECT_EQ (knob.captionLabel.getText(), "ATTACK");
    // smashAttack runs from 0.05 to 30 with default 0.8; the slider copies that range and starts
    // at the parameter's value.
    EXPECT_NEAR (knob.slider.getMinimum(), 0.05, 1e-6);
    EXPECT_NEAR (knob.slider.getMaximum(), 30.0, 1e-6);
    EXPECT_NEAR (knob.slider.getValue(), 0.8, 1e-6);
    EXPECT_EQ (knob.slider.getTextFromValue (knob.slider.getValue()),
               processor.apvts.getParameter (ids::smashAttack)->getCurrentValueAsText());
    EXPECT_EQ (knob.slider.findColour (juce::Slider::rotarySliderFillColourId), Palette::red);
    // Both flags start true, so the call must clear them; the caption lets clicks pass through to
    // the slider.
    bool self = true, children = true;
    knob.captionLabel.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST_F (KnobFixture, DragIsOneGestureAndHostChangesShow)
{
    knock::Knob knob (processor.apvts, ids::punch, "Punch", Palette::gold);
    knob.setSize (80, 120);
    knob.setVisible (true);
    auto& parameter = *processor.apvts.getParameter (ids::punch);
    GestureCounter counter (parameter);

    const juce::Point<float> start {40.0f, 50.0f};
    // Drags up 40 pixels in eight 5-pixel steps between a single mouseDown and a single mouseUp.
    knob.slider.mouseDown (mouseAt (knob.slider, start));
    for (int dy = 5; dy <= 40; dy += 5)
        knob.slider.mouseDrag (mouseAt (knob.slider,
                                        start.translated (0.0f, static_cast<float> (-dy)),
                                        juce::ModifierKeys::leftButtonModifier,
                                        start,
                                        true));
    knob.slider.mouseUp (
        mouseAt (knob.slider, start.translated (0.0f, -40.0f), juce::ModifierKeys(), start, true));

    // The whole drag is one gesture: one begin, one end, and the value changes between them.
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_GT (counter.changesInsideGestures, 0);
    EXPECT_GT (plainValue (processor, ids::punch), 0.0f);
    EXPECT_NEAR (knob.slider.getValue(), plainValue (processor, ids::punch), 1e-4);

    // A change from outside the knob must reach the slider.
    knock::test::setParameter (processor, ids::punch, -55.0f);
    EXPECT_NEAR (knob.slider.getValue(), -55.0, 1e-4);
}

TEST_F (KnobFixture, AltClickReturnsToTheDefaultInOneGesture)
{
    knock::Knob knob (processor.apvts, ids::boomFreq, "Freq", Palette::gold);
    knob.setSize (80, 120);
    knob.setVisible (true);
    knock::test::setParameter (processor, ids::boomFreq, 120.0f);
    ASSERT_TRUE (knob.slider.isDoubleClickReturnEnabled());
    // The double-click return value is the parameter's default, 55 for boomFreq, which was moved
    // to 120 beforehand.
    EXPECT_NEAR (knob.slider.getDoubleClickReturnValue(), 55.0, 1e-4);

    GestureCounter counter (*processor.apvts.getParameter (ids::boomFreq));
    const juce::Point<float> at {40.0f, 50.0f};
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier |
                                         juce::ModifierKeys::leftButtonModifier);
    // An alt press and release with no drag puts the value back to the default, again wrapped in
    // one gesture.
    knob.slider.mouseDown (mouseAt (knob.slider, at, alt));
    knob.slider.mouseUp (
        mouseAt (knob.slider, at, juce::ModifierKeys (juce::ModifierKeys::altModifier)));

    EXPECT_NEAR (plainValue (processor, ids::boomFreq), 55.0f, 1e-3);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
}

TEST_F (KnobFixture, UnknownIdMovesOnlyTheSlider)
{
    knock::Knob knob (processor.apvts, "noSuchParameter", "Lost", Palette::gold);
    // With no parameter there is no attachment and no default to return to, but the slider still
    // works on its own.
    EXPECT_EQ (knob.attachment, nullptr);
    EXPECT_FALSE (knob.slider.isDoubleClickReturnEnabled());
    knob.slider.setValue (0.7);
    EXPECT_NEAR (knob.slider.getValue(), 0.7, 1e-9);
}

TEST_F (KnobFixture, RangeCaptionsAreStoredAndDrawnInCapitals)
{
    knock::Knob knob (processor.apvts, ids::sustain, "Sustain", Palette::gold);
    knob.setLookAndFeel (&look);
    knob.setSize (80, 120);
    // Slider (0, 14, 80, 96): r = 40, d = 28.8; captions at y = 82.8 centred on x 11.2 and 68.8.
    const juce::Rectangle<int> leftBox {1, 84, 22, 10};

    // Counts pixels brighter than 0.3 inside the left caption box, so an empty box counts 0.
    auto countLit = [&] (const juce::Image& image)
    {
        int lit = 0;
        for (int y = leftBox.getY(); y < leftBox.getBottom(); ++y)
            for (int x = leftBox.getX(); x < leftBox.getRight(); ++x)
                lit += image.getPixelAt (x, y).getBrightness() > 0.3f ? 1 : 0;
        return lit;
    };

    // Snapshot taken before any caption is set, as the zero baseline.
    const auto without = knock::test::snapshotOn (knob, Palette::panel);
    knob.setRangeCaptions ("Soften", "Punch");
    EXPECT_EQ (knob.leftCaption, "SOFTEN");
    EXPECT_EQ (knob.rightCaption, "PUNCH");
    const auto with = knock::test::snapshotOn (knob, Palette::panel);

    EXPECT_EQ (countLit (without), 0);
    EXPECT_GT (countLit (with), 5);

    // Empty strings remove both captions from the drawing.
    knob.setRangeCaptions ("", "");
    const auto cleared = knock::test::snapshotOn (knob, Palette::panel);
    EXPECT_EQ (countLit (cleared), 0);
    knob.setLookAndFeel (nullptr);
}
