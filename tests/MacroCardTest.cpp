/*
 * Tests for MacroCard, the per-module card that pairs a knob, an on/off LED and a summary line.
 * The fixture builds a card on its own processor and records every selection along with the punch
 * value at that moment. That recorded value shows whether selecting happens before a knob drag
 * changes the parameter. Further tests place the six cards in the full view and check the outline,
 * the stored panel and the tick-paced repaints.
 */
#include "editor/MacroCard.h"

#include "EditorFixture.h"
#include "WidgetTestHelpers.h"
#include "editor/KnockLook.h"
#include "editor/Palette.h"
#include "plugin/StateProperties.h"

using knock::Palette;
using knock::test::mouseAt;
using knock::test::setParameter;

namespace
{
struct MacroCardTest : ::testing::Test
{
    // The card gets the shared look and the 166 by 184 size the cards have in the view, so the
    // pixel positions in the drawing tests apply.
    std::unique_ptr<knock::MacroCard> makeCard (int index)
    {
        auto card = std::make_unique<knock::MacroCard> (processor, index);
        card->setLookAndFeel (&look);
        card->setBounds (0, 0, 166, 184);
        // Recording punch here captures the parameter as it was when selection fired, before any
        // drag in progress can move it.
        card->onSelect = [this] (int i)
        {
            selections.push_back (i);
            valueAtSelection = knock::test::plainValue (processor, "punch");
        };
        return card;
    }

    /** Pixels of an area within a tolerance of a colour. */
    static int
    count (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += knock::test::near (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;
        return n;
    }

    KnockProcessor processor;
    knock::KnockLook look;
    std::vector<int> selections;
    // -999 cannot be a punch value seen in these tests, so a 0 here proves the callback ran.
    float valueAtSelection = -999.0f;
};
} // namespace

TEST_F (MacroCardTest, EachCardBindsItsModulesKnobAndSwitch)
{
    struct Row
    {
        const char* knobId;
        const char* caption;
        const char* left;
        const char* right;
        const char* switchId;
        const char* module;
        const char* tooltip;
        float moved;
    };

    // moved is 120 for punch, above what the other knobs are set to, since its tooltip says it
    // goes to +200%.
    const Row rows[] = {
        {"punch",
         "ATTACK",
         "SOFTEN",
         "PUNCH",
         "punchOn",
         "PUNCH",
         "How much the front of each hit is pushed (or softened, below zero). Goes to +200%.",
         120.0f},
        {"glue",
         "AMOUNT",
         "OFF",
         "SQUEEZE",
         "glueOn",
         "GLUE",
         "How hard the bus compressor squeezes. Watch the teal line on the display.",
         40.0f},
        {"smash",
         "BLEND",
         "OFF",
         "SLAMMED",
         "smashOn",
         "SMASH",
         "How much of the smashed copy is blended under the drums.",
         40.0f},
        {"drive",
         "DRIVE",
         "CLEAN",
         "BURNT",
         "driveOn",
         "DRIVE",
         "How hard the drums are driven into the saturation.",
         40.0f},
        {"boom",
         "LEVEL",
         "OFF",
         "HUGE",
         "boomOn",
         "BOOM",
         "How much tuned low end is added.",
         40.0f},
        {"room", "SEND", "DRY", "ROOMY", "roomOn", "ROOM", "How much room is added.", 40.0f},
    };

    for (int i = 0; i < 6; ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE (row.module);
        auto card = makeCard (i);

        EXPECT_EQ (card->index, i);
        EXPECT_FALSE (card->selected);
        EXPECT_EQ (card->knob.captionLabel.getText(), row.caption);
        EXPECT_EQ (card->knob.leftCaption, row.left);
        EXPECT_EQ (card->knob.rightCaption, row.right);
        EXPECT_EQ (card->knob.slider.findColour (juce::Slider::rotarySliderFillColourId),
                   knock::accentColour (i));
        EXPECT_EQ (card->knob.slider.getTooltip(), row.tooltip);
        EXPECT_EQ (card->led.getName(), "On");
        EXPECT_EQ (card->led.colour, knock::accentColour (i));
        EXPECT_EQ (card->led.getTooltip(), juce::String ("Switch ") + row.module + " on or off");

        // The knob and the LED show their parameters and set them.
        setParameter (processor, row.knobId, row.moved);
        EXPECT_NEAR (card->knob.slider.getValue(), row.moved, 1e-3);
        card->knob.slider.setValue (10.0, juce::sendNotificationSync);
        EXPECT_NEAR (knock::test::plainValue (processor, row.knobId), 10.0f, 1e-3f);

        // Each module switch starts on; set off, the LED follows, and a click on it sets the
        // switch back to 1.
        EXPECT_TRUE (card->led.getToggleState());
        setParameter (processor, row.switchId, 0.0f);
        EXPECT_FALSE (card->led.getToggleState());
        knock::test::clickAt (card->led, {12.0f, 12.0f});
        EXPECT_EQ (knock::test::plainValue (processor, row.switchId), 1.0f);

        EXPECT_EQ (card->led.getBounds(), juce::Rectangle<int> (132, 8, 24, 24));
        EXPECT_EQ (card->knob.getBounds(), juce::Rectangle<int> (13, 32, 140, 124));
    }

    // Only the LED was clicked, and the knob was moved through setValue, so no selection should
    // have been recorded.
    EXPECT_TRUE (selections.empty()); // a click on the LED never selects the module
}

TEST_F (MacroCardTest, SummaryLineFollowsTheParameters)
{
    struct Case
    {
        const char* name;
        int card;
        std::vector<std::pair<const char*, float>> settings;
        const char* summary;
    };

    // Every case starts from all defaults. Sustain is rounded half to even: 0.4 shows 0%, 12.5
    // shows +12% and 13.5 shows +14%, and only positive values get a plus sign. Glue ends in two
    // spaces with the internal key and in SC with the sidechain key. 60 Hz lies about 49 cents
    // below B1, and the summary names only the note.
    const Case cases[] = {
        {"punch defaults", 0, {}, "SUSTAIN 0%"},
        {"sustain 0.4", 0, {{"sustain", 0.4f}}, "SUSTAIN 0%"},
        {"sustain 12.5 ties to even", 0, {{"sustain", 12.5f}}, "SUSTAIN +12%"},
        {"sustain 13.5 ties to even", 0, {{"sustain", 13.5f}}, "SUSTAIN +14%"},
        {"sustain -30", 0, {{"sustain", -30.0f}}, "SUSTAIN -30%"},
        {"punch off", 0, {{"punchOn", 0.0f}}, "OFF"},
        {"glue defaults", 1, {}, "4:1  10 ms  "},
        {"glue internal key", 1, {{"glueRatio", 1.0f}, {"glueAttack", 4.0f}}, "2:1  10 ms  "},
        {"glue sidechain key",
         1,
         {{"glueRatio", 3.0f}, {"glueAttack", 0.0f}, {"glueKey", 1.0f}},
         "10:1  0.1 ms  SC"},
        {"smash defaults", 2, {}, "CRUSH 14 dB"},
        {"smash crush 20.5", 2, {{"smashCrush", 20.5f}}, "CRUSH 20 dB"},
        {"drive defaults", 3, {}, "TAPE"},
        {"drive fold", 3, {{"driveMode", 4.0f}}, "FOLD"},
        {"drive off", 3, {{"driveOn", 0.0f}}, "OFF"},
        {"boom 55 Hz", 4, {{"boomFreq", 55.0f}}, "RESONATE  A1"},
        {"boom 60 Hz drops its cents", 4, {{"boomFreq", 60.0f}}, "RESONATE  B1"},
        {"boom 56 Hz snapped", 4, {{"boomFreq", 56.0f}, {"boomSnap", 1.0f}}, "RESONATE  A1"},
        {"boom sub at 100 Hz", 4, {{"boomMode", 1.0f}, {"boomFreq", 100.0f}}, "SUB  G2"},
        {"room defaults", 5, {}, "ROOM"},
        {"room reverse", 5, {{"roomMode", 3.0f}}, "REVERSE"},
        {"room off", 5, {{"roomOn", 0.0f}}, "OFF"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
        for (const auto& [id, value] : c.settings)
            setParameter (processor, id, value);

        EXPECT_EQ (makeCard (c.card)->summaryText(), c.summary);
    }
}

TEST_F (MacroCardTest, ClickOrKnobDragSelectsTheModuleFirst)
{
    auto card = makeCard (3);
    // (40, 170) is below the knob's bounds, on the summary line, so the click reaches the card
    // itself.
    knock::test::clickAt (*card, {40.0f, 170.0f});
    EXPECT_EQ (selections, std::vector<int> {3});

    // The knob's drag asks for the tab before its value moves.
    auto first = makeCard (0);
    auto& slider = first->knob.slider;
    const juce::Point<float> start {70.0f, 50.0f};
    // A 30 px upward drag in three calls, built with the timing mouseAt accepts, so the slider
    // treats it as a real gesture.
    slider.mouseDown (mouseAt (slider, start));
    slider.mouseDrag (mouseAt (slider,
                               start.translated (0.0f, -30.0f),
                               juce::ModifierKeys::leftButtonModifier,
                               start,
                               true));
    slider.mouseUp (
        mouseAt (slider, start.translated (0.0f, -30.0f), juce::ModifierKeys(), start, true));

    EXPECT_EQ (selections, (std::vector<int> {3, 0}));
    // Punch was still at 0 when the selection fired, yet is above 0 after the drag, so the tab is
    // asked for before the value moves.
    EXPECT_EQ (valueAtSelection, 0.0f);
    EXPECT_GT (knock::test::plainValue (processor, "punch"), 0.0f);
}

TEST_F (MacroCardTest, DrawsNameSummaryAndOutlineAtTheirStrengths)
{
    auto card = makeCard (2);
    const auto accent = knock::accentColour (2);
    const juce::Rectangle<int> nameBox (14, 8, 110, 24), summaryBox (8, 160, 150, 18);

    const auto on = knock::test::snapshotOn (*card, Palette::background);
    EXPECT_EQ (on.getPixelAt (83, 20), Palette::panel);
    // Tolerances differ: the name must match the accent within 6, while the summary text gets 24,
    // its antialiased edges counting too.
    EXPECT_GT (count (on, nameBox, accent, 6), 30);
    EXPECT_GT (count (on, summaryBox, Palette::textDim, 24), 20);
    // Rounded corners: the very corner shows what lies behind the card.
    EXPECT_EQ (on.getPixelAt (0, 0), Palette::background);
    // (1, 92) is on the left edge halfway down, where the outline is drawn once the card is
    // selected.
    EXPECT_FALSE (knock::test::near (on.getPixelAt (1, 92), accent, 40));

    setParameter (processor, "smashOn", 0.0f);
    const auto off = knock::test::snapshotOn (*card, Palette::background);
    EXPECT_EQ (count (off, nameBox, accent, 6), 0);
    // With the module off, the name is drawn at 0.4 of the accent and the summary at half alpha
    // over the panel, so no full-strength pixels remain.
    EXPECT_GT (count (off, nameBox, Palette::panel.overlaidWith (accent.withAlpha (0.4f)), 6), 30);
    EXPECT_EQ (count (off, summaryBox, Palette::textDim, 24), 0);
    EXPECT_GT (count (off,
                      summaryBox,
                      Palette::panel.overlaidWith (
                          Palette::textDim.withAlpha (static_cast<juce::uint8> (128))),
                      12),
               10);

    card->selected = true;
    const auto outlined = knock::test::snapshotOn (*card, Palette::background);
    // Once selected, the edge pixel is close to the accent at alpha 204 over the panel.
    EXPECT_TRUE (knock::test::near (
        outlined.getPixelAt (1, 92),
        Palette::panel.overlaidWith (accent.withAlpha (static_cast<juce::uint8> (204))),
        40));
}

using MacroCardsInTheView = knock::test::EditorFixture;

TEST_F (MacroCardsInTheView, CardsSelectTheirTabAndOnlyTheSelectedIsOutlined)
{
    auto& v = view();
    ASSERT_EQ (v.cards.size(), 6);

    for (int i = 0; i < 6; ++i)
    {
        // Cards are 166 wide and 10 apart, so each starts 176 px after the last, from x = 16.
        EXPECT_EQ (v.cards[i]->getBounds(), juce::Rectangle<int> (16 + 176 * i, 278, 166, 184));
        EXPECT_EQ (v.cards[i]->index, i);
    }

    const auto outlined = [&v]
    {
        std::vector<int> result;
        for (auto* card : v.cards)
            if (card->selected)
                result.push_back (card->index);
        return result;
    };

    EXPECT_EQ (outlined(), std::vector<int> {0});

    knock::test::clickAt (*v.cards[4], {30.0f, 170.0f});
    EXPECT_EQ (outlined(), std::vector<int> {4});
    // Clicking a card also stores its index in the state's panel property.
    EXPECT_EQ (int (processor->apvts.state.getProperty (knock::StateProperties::panel)), 4);

    // Panel 6 matches none of the six cards, so none is outlined.
    v.storePanelIndex (6);
    EXPECT_TRUE (outlined().empty());
}

TEST_F (MacroCardsInTheView, CardsAreRepaintedEveryThirdTick)
{
    auto& v = view();
    knock::test::RepaintRecorder recorder (*v.cards[1]);
    setParameter (*processor, "glueOn", 0.0f);

    for (int i = 0; i < 6; ++i)
    {
        recorder.areas.clear();
        v.timerCallback();
        // covered is true only when the whole card was repainted. That must happen on exactly
        // those ticks whose tickCount is a multiple of 3.
        EXPECT_EQ (recorder.covered (v.cards[1]->getLocalBounds()), v.tickCount % 3 == 0)
            << v.tickCount;
    }

    EXPECT_EQ (v.cards[1]->summaryText(), "OFF");
}
