/*
 * Tests the module Panel: the ON switch in its header, how the header fits the name and the
 * description, how sections split the width by weight, and how each section lays out a title, an
 * upper strip, a lower row or a fill. It also checks that the panel's add methods create children
 * that are bound to their parameters at once, are visible and owned by the panel, and get their
 * bounds only later from resized. Each panel is built over a fresh processor at 1208 x 278, and
 * the tests read back bounds, widget state or pixels.
 */
#include "ProcessorFixture.h"
#include "WidgetTestHelpers.h"

#include "editor/Knob.h"
#include "editor/Note.h"
#include "editor/Palette.h"
#include "editor/Pills.h"
#include "editor/Segmented.h"
#include "editor/Toggle.h"
#include "editor/panels/Live.h"
#include "editor/panels/ModuleTable.h"
#include "editor/panels/Panel.h"

#include <gtest/gtest.h>

using knock::Panel;
using knock::PanelRow;

namespace
{
/** A live view that counts its ticks. */
struct CountingLive : knock::Live
{
    // Counts tick calls instead of showing anything live, so the test can see which views the
    // panel ticks.
    void tick() override { ++ticks; }
    int ticks = 0;
};

struct PanelTest : ::testing::Test
{
    /** A panel at the detail area's base size, 1208 x 278. */
    std::unique_ptr<Panel>
    makePanel (int index, bool pills, const juce::String& description = "A panel.")
    {
        // The last argument decides whether the panel gets an ON switch; these tests build module
        // 7 without one.
        auto panel = std::make_unique<Panel> (processor, index, description, pills);
        panel->setSize (1208, 278);
        return panel;
    }

    KnockProcessor processor;
};

/** The rightmost column of the header row (y 0..44) holding a pixel of the colour. */
int rightmostOf (const juce::Image& image, juce::Colour colour, int fromX, int toX)
{
    // Stays -1 when no pixel in rows 10 to 33 is within 40 of the colour; a later column
    // overwrites an earlier one, so the result is the rightmost match.
    int found = -1;
    for (int x = fromX; x < toX; ++x)
        for (int y = 10; y < 34; ++y)
            if (knock::test::near (image.getPixelAt (x, y), colour, 40))
                found = x;
    return found;
}
} // namespace

TEST_F (PanelTest, SevenModulesGetAnOnSwitchBoundToTheirModule)
{
    // Runs over all eight modules; only the last, built without pills, must have no switch.
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE (knock::moduleNames[static_cast<size_t> (i)]);
        auto panel = makePanel (i, i != 7);
        panel->resized();

        if (i == 7)
        {
            EXPECT_EQ (panel->powerPills, nullptr);
            continue;
        }

        auto& pills = *panel->powerPills;
        EXPECT_EQ (pills.getParentComponent(), panel.get());
        EXPECT_TRUE (pills.isVisible());
        // The switch is 64 x 26, and its right edge at 1188 is 20 px in from the panel's right
        // side.
        EXPECT_EQ (pills.getBounds(), juce::Rectangle<int> (1208 - 84, 9, 64, 26));
        ASSERT_EQ (pills.buttons.size(), 1);
        EXPECT_EQ (pills.buttons[0]->getButtonText(), "ON");
        EXPECT_EQ (pills.colour, knock::accentColour (i));

        const juce::String id (knock::moduleSwitchIds[static_cast<size_t> (i)]);
        const auto before = knock::test::plainValue (processor, id);
        auto* button = pills.buttons[0];
        knock::test::clickAt (*button, button->getLocalBounds().getCentre().toFloat());
        // Clicking the ON button must change the module's switch parameter, whichever way it was
        // set before.
        EXPECT_NE (knock::test::plainValue (processor, id), before);
        // The switch is not kept among the panel's controls.
        EXPECT_FALSE (panel->controls.contains (&pills));
    }
}

TEST_F (PanelTest, TheSwitchTooltipNamesTheModuleInLowerCase)
{
    const std::pair<int, const char*> cases[] = {
        {0, "Switch punch on or off"}, {1, "Switch glue on or off"}, {6, "Switch tone on or off"}};
    // The module's name appears lower-cased inside the tooltip.
    for (const auto& [index, text] : cases)
    {
        auto panel = makePanel (index, true);
        EXPECT_EQ (panel->powerPills->buttons[0]->getTooltip(), juce::String (text));
    }
}

TEST_F (PanelTest, HeaderShowsTheNameInTheAccentAndTheDescriptionClearOfTheSwitch)
{
    const juce::String longText =
        juce::String::repeatedString ("A description that runs on and on. ", 12);
    auto withSwitch = makePanel (1, true, longText);
    auto without = makePanel (1, false, longText);
    withSwitch->powerPills->setVisible (false); // only the panel's own painting is compared

    const auto a = withSwitch->createComponentSnapshot (withSwitch->getLocalBounds());
    const auto b = without->createComponentSnapshot (without->getLocalBounds());

    // The title, at the left, in GLUE's teal.
    EXPECT_GE (rightmostOf (a, knock::accentColour (1), 20, 120), 40);
    // The description ends 100 px further right without a switch (ellipses included).
    const auto endWith = rightmostOf (a, juce::Colour (0xff7d8896), 100, 1208);
    const auto endWithout = rightmostOf (b, juce::Colour (0xff7d8896), 100, 1208);
    // 1208 - 20 - 100 = 1088: with the switch, the description must stop at least 100 px short of
    // the 20 px right margin.
    EXPECT_LE (endWith, 1208 - 20 - 100);
    EXPECT_GT (endWithout, 1208 - 20 - 100);
    EXPECT_LE (endWithout, 1208 - 20);
    // Allows 12 px either way, because text cut off with an ellipsis need not end exactly 100 px
    // apart.
    EXPECT_NEAR (endWithout - endWith, 100, 12);
}

TEST_F (PanelTest, SectionsShareTheWidthByWeight)
{
    struct Case
    {
        std::vector<float> weights;
        std::vector<juce::Rectangle<int>> bounds;
    };
    // The inner width is 1208 - 2 x 20 = 1168, less 12 px for each gap, shared by weight and
    // rounded down: 1156 x 640 / 1080 = 685.04 gives 685, and the next section starts at 20 + 685
    // + 12 = 717. The height is 278 - 56 - 14 = 208.
    const Case cases[] = {
        {{640.0f, 440.0f}, {{20, 56, 685, 208}, {717, 56, 470, 208}}},
        {{470.0f, 400.0f, 300.0f}, {{20, 56, 459, 208}, {491, 56, 391, 208}, {894, 56, 293, 208}}},
        {{1.0f}, {{20, 56, 1168, 208}}}, // one section: no gap
        {{0.0f, 0.0f}, {{20, 56, 0, 208}, {32, 56, 0, 208}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.weights.size());
        auto panel = makePanel (0, true);
        for (const auto weight : c.weights)
            panel->addSection ("Section", weight);
        panel->resized();
        // Zero weights give zero widths, but the 12 px gap still puts the second section at x 32.
        for (size_t i = 0; i < c.bounds.size(); ++i)
            EXPECT_EQ (panel->sections[i].bounds, c.bounds[i]) << i;
    }
}

TEST_F (PanelTest, LaysOutHeaderStripRowAndFillInsideEachSection)
{
    auto panel = makePanel (1, true);
    juce::Component header, meter, left, right, fill;
    const auto rows = panel->addSection ("Compressor", 1.0f);
    const auto filled = panel->addSection ("Timing", 1.0f);
    // The 230 px header is aligned to the right edge of the section's inner area: 34 + 550 - 230.
    panel->setSectionHeader (rows, &header, 230);
    panel->setUpperRow (rows, {{&meter, 1.0f}});
    // Weights 1, 1 and 2 split 550 px into 137, an empty slot for the nullptr and 275 starting at
    // 34 + 275.
    panel->setLowerRow (rows, {{&left, 1.0f}, {nullptr, 1.0f}, {&right, 2.0f}});
    // A fill takes the whole content area from y 97 to 255, with no strip or lower row.
    panel->setSectionFill (filled, &fill);
    panel->resized();

    // Sections of 578 px at x 20 and 610; inner area 14 px in; title row 26 at y 65, content
    // from y 97: a 38 px strip, a 6 px gap, then 112 px of the 114 left, 1 px of excess above.
    EXPECT_EQ (header.getBounds(), juce::Rectangle<int> (20 + 14 + 550 - 230, 65, 230, 26));
    EXPECT_EQ (meter.getBounds(), juce::Rectangle<int> (34, 97, 550, 38));
    EXPECT_EQ (left.getBounds(), juce::Rectangle<int> (34, 142, 137, 112));
    EXPECT_EQ (right.getBounds(), juce::Rectangle<int> (34 + 275, 142, 275, 112));
    EXPECT_EQ (fill.getBounds(), juce::Rectangle<int> (624, 97, 550, 158));
}

TEST_F (PanelTest, ALowSectionShrinksTheLowerRowBeforeTheStrip)
{
    struct Case
    {
        int panelHeight, sectionHeight, upper, lowerY, lower;
    };
    // The section runs from y 56 to 14 px above the bottom; inside it a 26 px title row, 6 px, the
    // strip from y 97, 6 px, then the lower row.
    const Case cases[] = {
        {278, 208, 38, 142, 112},
        {200, 130, 38, 141, 36},
        {150, 80, 30, -1, 0},
        {100, 30, 0, -1, 0},
        {56, 0, 0, -1, 0},
        {20, 0, 0, -1, 0},
    };

    // For a 200 px panel the section is 200 - 56 - 14 = 130 high, and its content ends 9 px above
    // its bottom at y 177, so after the 38 px strip and the 6 px gap the lower row gets 177 - 141
    // = 36. At 150 px only 30 px remain for the strip and none for the row. At 56 and 20 px the
    // section height stops at 0 rather than going negative.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.panelHeight);
        auto panel = makePanel (0, true);
        juce::Component strip, row;
        const auto s = panel->addSection ("Shape", 1.0f);
        panel->setUpperRow (s, {{&strip, 1.0f}});
        panel->setLowerRow (s, {{&row, 1.0f}});
        panel->setSize (1208, c.panelHeight);
        panel->resized();

        EXPECT_EQ (panel->sections[0].bounds.getHeight(), c.sectionHeight);
        EXPECT_EQ (strip.getHeight(), c.upper);
        EXPECT_EQ (row.getHeight(), c.lower);
        // The row's position is checked only in the cases where it has room.
        if (c.lowerY >= 0)
        {
            EXPECT_EQ (row.getY(), c.lowerY);
        }
        const auto image = panel->createComponentSnapshot (panel->getLocalBounds());
        // At every height, painting must still produce an image as tall as the panel.
        EXPECT_EQ (image.getHeight(), c.panelHeight);
    }
}

TEST_F (PanelTest, KnobsShowRangeCaptionsOnlyWhenOneIsGiven)
{
    auto panel = makePanel (1, true);
    struct Case
    {
        const char *low, *high, *shownLow, *shownHigh;
    };
    const Case cases[] = {{"", "", "", ""},
                          {"Dry", "Glued", "DRY", "GLUED"},
                          {"Off", "", "OFF", ""},
                          {"", "Squeeze", "", "SQUEEZE"}};

    for (const auto& c : cases)
    {
        // Each pass adds another knob bound to the same parameter; captions are upper-cased, and
        // an empty caption stays empty.
        auto* knob = panel->addKnob ("glueMix", "Mix", "Blend", c.low, c.high);
        EXPECT_EQ (knob->leftCaption, juce::String (c.shownLow));
        EXPECT_EQ (knob->rightCaption, juce::String (c.shownHigh));
        EXPECT_EQ (knob->slider.getTooltip(), "Blend");
        EXPECT_EQ (knob->getParentComponent(), panel.get());
        EXPECT_TRUE (knob->isVisible());
        EXPECT_TRUE (knob->getBounds().isEmpty()); // placed by its section, not here
        EXPECT_TRUE (panel->controls.contains (knob));
    }

    // Bound at once: moving the parameter moves the knob.
    knock::test::setParameter (processor, "glueMix", 40.0f);
    // Reads the most recently added knob, which setting glueMix to 40 must have moved.
    EXPECT_NEAR (
        static_cast<knock::Knob*> (panel->controls.getLast())->slider.getValue(), 40.0, 1.0e-3);
}

TEST_F (PanelTest, TicksOnlyItsVisibleLiveViews)
{
    auto panel = makePanel (0, true);
    // addLive returns the view it was given, so casting back to CountingLive is valid.
    auto* shown = static_cast<CountingLive*> (panel->addLive (new CountingLive));
    auto* hidden = static_cast<CountingLive*> (panel->addLive (new CountingLive));
    hidden->setVisible (false);

    for (int i = 0; i < 3; ++i)
        panel->tick();

    // The visible view is ticked all three times and the hidden one never, yet both stay in lives.
    EXPECT_EQ (shown->ticks, 3);
    EXPECT_EQ (hidden->ticks, 0);
    EXPECT_EQ (panel->lives.size(), 2u);
    EXPECT_TRUE (panel->controls.contains (shown));
}

TEST_F (PanelTest, ASwitchedOffModuleLeavesEveryControlUsable)
{
    auto panel = makePanel (1, true);
    auto* knob = panel->addKnob ("glue", "Amount", "", "Off", "Squeeze");
    // Switching module 1 off through glueOn must leave both the knob and the switch enabled.
    knock::test::setParameter (processor, "glueOn", 0.0f);
    EXPECT_TRUE (knob->isEnabled());
    EXPECT_TRUE (panel->powerPills->isEnabled());
}

TEST_F (PanelTest, AddsSwitchesChoicesAndNotesBoundAndOwned)
{
    auto panel = makePanel (7, false);

    auto* clip = panel->addToggle ("clipOn", "Clip", "The clipper at the very end, run at 4x");
    // An empty label list still ends up with labels, expected below as WHOLE BUS and ROOM ONLY.
    auto* target = panel->addSegmented ("duckTarget", "Duck the whole bus, or only the room", {});
    auto* ratio = panel->addSegmented ("glueRatio", "How hard", {"A", "B", "C", "D"});
    auto* note = panel->addNote ("Hard clip to soft clip.", 10.5f, juce::Justification::topLeft);

    const std::pair<juce::Component*, juce::String> added[] = {
        {clip, "The clipper at the very end, run at 4x"},
        {target, "Duck the whole bus, or only the room"},
        {ratio, "How hard"},
        {note, ""},
    };
    for (const auto& [component, tooltip] : added)
    {
        EXPECT_TRUE (panel->controls.contains (component));
        EXPECT_EQ (component->getParentComponent(), panel.get());
        EXPECT_TRUE (component->isVisible());
        EXPECT_TRUE (component->getBounds().isEmpty());
        // Only components that are SettableTooltipClients have their tooltip compared.
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (component))
        {
            EXPECT_EQ (client->getTooltip(), tooltip);
        }
    }

    EXPECT_EQ (clip->caption, "CLIP");
    // A toggle takes the accent of the panel's module, which is 7 here.
    EXPECT_EQ (clip->colour, knock::accentColour (7));
    EXPECT_EQ (target->labels, juce::StringArray ("WHOLE BUS", "ROOM ONLY"));
    EXPECT_EQ (ratio->labels.size(), 4);

    // Bound at once: the host's changes show in the widgets.
    knock::test::setParameter (processor, "clipOn", 0.0f);
    // Setting duckTarget to 1 must select the second segment.
    knock::test::setParameter (processor, "duckTarget", 1.0f);
    EXPECT_FALSE (clip->on);
    EXPECT_EQ (target->selected, 1);

    bool clicks = true, childClicks = true;
    note->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
}
