/*
 * Exercises Pills, a row of toggle buttons bound to one parameter of a KnockProcessor's state
 * tree. A choice parameter gets one pill per choice under an optional caption row, while an on/off
 * parameter gets a single switch pill. The tests check how a click becomes exactly one host
 * gesture and how host-side value changes move the toggles. They also cover how the row centres
 * and shrinks in proportion, how a tooltip reaches every button, and which colours are painted.
 */
#include "editor/Pills.h"

#include "ProcessorFixture.h"
#include "WidgetTestHelpers.h"
#include "editor/Fonts.h"
#include "editor/KnockLook.h"
#include "editor/Palette.h"
#include "plugin/ParamIds.h"

#include <gtest/gtest.h>

namespace ids = knock::ParamIds;
using knock::Palette;
using knock::test::GestureCounter;
using knock::test::plainValue;

namespace
{
// Each test builds a fresh processor, so no parameter change carries over between tests.
struct PillsFixture : ::testing::Test
{
    // Reads every button's toggle state in order, so a test can compare the whole row against one
    // expected vector.
    std::vector<bool> states (const knock::Pills& pills)
    {
        std::vector<bool> result;
        for (auto* button : pills.buttons)
            result.push_back (button->getToggleState());
        return result;
    }

    // Clicks the centre of the pill at index; index is not checked against the number of buttons.
    void click (knock::Pills& pills, int index)
    {
        auto* button = pills.buttons[index];
        knock::test::clickAt (*button, button->getLocalBounds().getCentre().toFloat());
    }

    KnockProcessor processor;
};
} // namespace

TEST_F (PillsFixture, ChoiceRowUnderACaptionSetsTheChoiceInOneGesture)
{
    // The caption "Mode" turns on the caption row; boomMode's two choices give two pills.
    knock::Pills pills (processor.apvts, ids::boomMode, knock::accentColour (4), "Mode");
    pills.setSize (200, 42);
    pills.setVisible (true);

    ASSERT_EQ (pills.buttons.size(), 2);
    EXPECT_EQ (pills.choices, juce::StringArray ({"RESONATE", "SUB"}));
    EXPECT_FALSE (pills.isSwitch);
    // The selected pill fills with the accent passed in and draws its text in the background
    // colour.
    EXPECT_EQ (pills.buttons[1]->findColour (juce::TextButton::buttonOnColourId),
               knock::accentColour (4));
    EXPECT_EQ (pills.buttons[1]->findColour (juce::TextButton::textColourOnId),
               Palette::background);
    // Caption row 16, pills 26 high centred in the remaining 26.
    EXPECT_EQ (pills.buttons[0]->getY(), 16);
    EXPECT_EQ (pills.buttons[0]->getHeight(), 26);
    // Before any click the first choice is selected, matching the parameter's starting value.
    EXPECT_EQ (states (pills), std::vector<bool> ({true, false}));

    // GestureCounter records begin and end gestures on this parameter and the value changes that
    // fall between them.
    GestureCounter counter (*processor.apvts.getParameter (ids::boomMode));
    // Clicking the second pill sets the plain value to 1 inside a single begin/end pair, and the
    // row's toggles follow.
    click (pills, 1);
    EXPECT_EQ (plainValue (processor, ids::boomMode), 1.0f);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_EQ (counter.changesInsideGestures, 1);
    EXPECT_EQ (states (pills), std::vector<bool> ({false, true}));
}

TEST_F (PillsFixture, SwitchIsOnePillWithoutCaptionRow)
{
    knock::Pills pills (processor.apvts, ids::clipOn, Palette::red, "CLIP");
    pills.setSize (100, 40);
    pills.setVisible (true);

    ASSERT_EQ (pills.buttons.size(), 1);
    EXPECT_TRUE (pills.isSwitch);
    EXPECT_TRUE (pills.caption.isEmpty());
    EXPECT_EQ (pills.buttons[0]->getButtonText(), "CLIP");
    // No caption row: the 26 high pill is centred in 40.
    EXPECT_EQ (pills.buttons[0]->getY(), 7);

    GestureCounter counter (*processor.apvts.getParameter (ids::clipOn));
    // clipOn starts on here, so the first click turns it off and the second on again; each click
    // is its own gesture, giving two begins and two ends.
    ASSERT_TRUE (pills.buttons[0]->getToggleState());
    click (pills, 0);
    EXPECT_EQ (plainValue (processor, ids::clipOn), 0.0f);
    EXPECT_FALSE (pills.buttons[0]->getToggleState());
    click (pills, 0);
    EXPECT_EQ (plainValue (processor, ids::clipOn), 1.0f);
    EXPECT_EQ (counter.begins, 2);
    EXPECT_EQ (counter.ends, 2);

    // Host-side changes reach the pill's toggle state straight away, with no click and no message
    // delivery.
    knock::test::setParameter (processor, ids::clipOn, 0.0f);
    EXPECT_FALSE (pills.buttons[0]->getToggleState());
    knock::test::setParameter (processor, ids::clipOn, 1.0f);
    EXPECT_TRUE (pills.buttons[0]->getToggleState());
}

TEST_F (PillsFixture, SwitchWithoutCaptionShowsTheParametersName)
{
    // With an empty caption the switch pill shows the parameter's own name instead.
    knock::Pills pills (processor.apvts, ids::boomSnap, Palette::gold, "");
    ASSERT_EQ (pills.buttons.size(), 1);
    EXPECT_EQ (pills.buttons[0]->getButtonText(), "Boom Snap To Note");
}

TEST_F (PillsFixture, HostChoiceSelectsItsPill)
{
    // Plain value 2 selects the third of glueRatio's four pills; 0 moves the selection back to the
    // first.
    knock::Pills pills (processor.apvts, ids::glueRatio, knock::accentColour (1), "Ratio");
    knock::test::setParameter (processor, ids::glueRatio, 2.0f);
    EXPECT_EQ (states (pills), std::vector<bool> ({false, false, true, false}));
    knock::test::setParameter (processor, ids::glueRatio, 0.0f);
    EXPECT_EQ (states (pills), std::vector<bool> ({true, false, false, false}));
}

TEST_F (PillsFixture, RowIsCentredAndShrinksInProportion)
{
    // No caption here, so the pills sit at y = 0.
    knock::Pills pills (processor.apvts, ids::roomMode, knock::accentColour (5), "");
    const auto font = knock::makeFont (11.5f, true);
    std::vector<int> natural;
    // Rebuilds the widths the layout should use: each pill is its text width in makeFont (11.5f,
    // true) plus 22, at least 44, and total starts at 15 for the three 5 px gaps between four
    // pills.
    int total = 5 * 3;
    for (const auto& name : pills.choices)
    {
        natural.push_back (std::max (static_cast<int> (knock::textWidthIn (font, name)) + 22, 44));
        total += natural.back();
    }

    // Wide: natural widths 5 apart, the row centred.
    pills.setSize (total + 40, 26);
    // With 40 px to spare the row starts at x = 20, half the slack, and each pill starts 5 px
    // after the previous one ends.
    int x = 20;
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (pills.buttons[i]->getBounds(),
                   juce::Rectangle<int> (x, 0, natural[(size_t) i], 26))
            << i;
        x += natural[(size_t) i] + 5;
    }

    // Half as wide: every pill and gap scaled by 0.5, rounded down.
    pills.setSize (total / 2, 26);
    // k is total/2 over total: exactly 0.5 for an even total, just under it for an odd one. Each
    // width must equal its natural width times k, truncated.
    const auto k = static_cast<float> (total / 2) / static_cast<float> (total);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (pills.buttons[i]->getWidth(),
                   static_cast<int> (static_cast<float> (natural[(size_t) i]) * k))
            << i;
    // The 5 px gap times about 0.5 is 2.5, truncated to 2.
    EXPECT_EQ (pills.buttons[1]->getX() - pills.buttons[0]->getRight(), 2);
    // Rounding down keeps the last pill inside the narrower row.
    EXPECT_LE (pills.buttons[3]->getRight(), total / 2);
}

TEST_F (PillsFixture, TooltipReachesEveryPill)
{
    knock::Pills pills (processor.apvts, ids::driveMode, Palette::gold, "");
    pills.setTooltip ("How the drive bends the wave");
    // The tooltip set on the row must appear on every button.
    for (auto* button : pills.buttons)
        EXPECT_EQ (button->getTooltip(), "How the drive bends the wave");
}

TEST_F (PillsFixture, PaintsCaptionAndSelectedPillColours)
{
    knock::KnockLook look;
    knock::Pills pills (processor.apvts, ids::boomMode, knock::accentColour (4), "Mode");
    // Paints through KnockLook; the look is detached again at the end of the test.
    pills.setLookAndFeel (&look);
    pills.setSize (240, 42);
    const auto image = knock::test::snapshotOn (pills, Palette::panel);
    const auto on = pills.buttons[0]->getBounds();
    const auto off = pills.buttons[1]->getBounds();
    // Samples near the top of each pill: the selected first pill shows the accent fill and the
    // unselected second the control colour.
    EXPECT_TRUE (knock::test::near (image.getPixelAt (on.getX() + 14, on.getY() + 3),
                                    knock::accentColour (4)));
    EXPECT_TRUE (knock::test::near (image.getPixelAt (off.getRight() - 14, off.getY() + 3),
                                    Palette::control));

    // Any pixel in the top 14 rows that differs from the panel background counts as caption ink.
    bool captionDrawn = false;
    for (int x = 0; x < 240; ++x)
        for (int y = 0; y < 14; ++y)
            captionDrawn = captionDrawn || image.getPixelAt (x, y) != Palette::panel;
    EXPECT_TRUE (captionDrawn);
    pills.setLookAndFeel (nullptr);
}
