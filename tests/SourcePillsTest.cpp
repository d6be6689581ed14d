/*
 * Checks the SourcePills row that picks the detector source. The fixture builds it on a processor
 * under a temporary home and records each onSourceChanged call as (source, loaded preset index). A
 * click on a fresh, unedited instance loads that source's starter preset unless it is already
 * current. After an edit, a click moves only the source parameter and reports -1 as loaded. Pills
 * light from the source parameter, and inside the full view a click also sets the toast text.
 */
#include "editor/SourcePills.h"

#include "EditorFixture.h"
#include "WidgetTestHelpers.h"
#include "editor/KnockLook.h"
#include "editor/Palette.h"
#include "plugin/FactoryPresets.h"
#include "plugin/ParamIds.h"

using knock::Palette;
using knock::test::clickAt;
using knock::test::EditorFixture;
using knock::test::setParameter;

namespace
{
/** Index of the first starter preset of a source's category. */
int starterOf (const juce::String& category)
{
    // Returns -1 if no starter has that category, which the tests assert against.
    const auto& table = knock::getFactoryPresets();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].isStarter && table[i].category == category)
            return static_cast<int> (i);
    return -1;
}

struct SourcePillsTest : knock::test::TemporaryHome
{
    void SetUp() override
    {
        TemporaryHome::SetUp();
        pills = std::make_unique<knock::SourcePills> (processor);
        pills->setLookAndFeel (&look);
        pills->setSize (346, 30);
        // The second argument is the loaded preset index, -1 when a click loads nothing.
        pills->onSourceChanged = [this] (int source, int loaded) {
            calls.push_back ({source, loaded});
        };
    }

    void TearDown() override
    {
        // The look is detached before the pills are destroyed, so no component still refers to it.
        pills->setLookAndFeel (nullptr);
        pills.reset();
        TemporaryHome::TearDown();
    }

    void click (int source)
    {
        auto* pill = pills->pills[source];
        clickAt (*pill, pill->getLocalBounds().getCentre().toFloat());
    }

    std::vector<int> lit() const
    {
        std::vector<int> result;
        for (int i = 0; i < pills->pills.size(); ++i)
            if (pills->pills[i]->getToggleState())
                result.push_back (i);
        return result;
    }

    KnockProcessor processor;
    knock::KnockLook look;
    std::unique_ptr<knock::SourcePills> pills;
    std::vector<std::pair<int, int>> calls;
};
} // namespace

TEST_F (SourcePillsTest, SixGoldPillsWithTheirTooltipsInARow)
{
    const char* const names[] = {"KIT", "KICK", "SNARE", "HATS", "TOMS", "ROOM"};
    const char* const tooltips[] = {
        "A full kit on a drum bus. PUNCH hears everything; SUB and GATED follow every hit.",
        "A kick on its own. The detectors listen below 300 Hz.",
        "A snare on its own. The detectors listen to the crack and body (150 Hz to 5 kHz).",
        "Hats or cymbals. The detectors listen above 3 kHz and react faster.",
        "Toms. The detectors listen from 50 Hz to 2.5 kHz and hold longer.",
        "Room or overhead mics. The detectors are slower; SMASH ignores the lows.",
    };

    ASSERT_EQ (pills->pills.size(), 6);

    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE (names[i]);
        auto& pill = *pills->pills[i];
        EXPECT_EQ (pill.getName(), names[i]);
        EXPECT_EQ (pill.getButtonText(), names[i]);
        EXPECT_EQ (pill.getTooltip(),
                   juce::String (tooltips[i]) +
                       " On a fresh instance it also loads that source's starter preset.");
        EXPECT_EQ (pill.findColour (juce::TextButton::buttonOnColourId), Palette::gold);
        EXPECT_EQ (pill.findColour (juce::TextButton::textColourOnId), Palette::background);
        // Pills are 43 wide with 4 px between, starting at x 64 to leave room for the caption:
        // pill 5 ends at 64 + 235 + 43 = 342 of 346.
        EXPECT_EQ (pill.getBounds(), juce::Rectangle<int> (64 + 47 * i, 2, 43, 26));
    }

    // Source defaults to 0, so only KIT is lit.
    EXPECT_EQ (lit(), std::vector<int> {0});
}

TEST_F (SourcePillsTest, ClickLoadsTheStarterOnlyOnAnUntouchedStarter)
{
    const auto kitStarter = starterOf ("KIT"), kickStarter = starterOf ("KICK");
    ASSERT_GE (kitStarter, 0);
    ASSERT_GE (kickStarter, 0);

    // Fresh instance: "Default" untouched, so each click loads that source's starter.
    click (0);
    EXPECT_EQ (processor.currentPreset.load(), kitStarter);
    click (1);
    EXPECT_EQ (processor.currentPreset.load(), kickStarter);
    EXPECT_EQ (lit(), std::vector<int> {1});

    // Its own starter already current: nothing loads, the view is still told.
    click (1);
    EXPECT_EQ (processor.currentPreset.load(), kickStarter);

    // Once edited, a click only moves the source.
    setParameter (processor, knock::ParamIds::glue, 70.0f);
    click (2);
    EXPECT_EQ (processor.currentPreset.load(), kickStarter);
    EXPECT_EQ (knock::test::plainValue (processor, knock::ParamIds::source), 2.0f);
    EXPECT_EQ (knock::test::plainValue (processor, knock::ParamIds::glue), 70.0f);
    EXPECT_EQ (lit(), std::vector<int> {2});

    const std::vector<std::pair<int, int>> expected {
        {0, kitStarter}, {1, kickStarter}, {1, -1}, {2, -1}};
    EXPECT_EQ (calls, expected);
}

TEST_F (SourcePillsTest, PillsFollowTheParameterFromAnywhereWithoutCallingBack)
{
    for (const auto source : {3, 5, 0})
    {
        SCOPED_TRACE (source);
        setParameter (processor, knock::ParamIds::source, static_cast<float> (source));
        EXPECT_EQ (lit(), std::vector<int> {source});
    }

    // A click that moves the source lights the pill only through the parameter.
    setParameter (processor, knock::ParamIds::glue, 70.0f);
    // Forcing pill 4 off without notification means it can end up lit only through the source
    // parameter the click sets.
    pills->pills[4]->setToggleState (false, juce::dontSendNotification);
    click (4);
    EXPECT_EQ (lit(), std::vector<int> {4});
    // The three setParameter moves above made no callbacks; only the click did.
    EXPECT_EQ (calls.size(), 1u);
}

TEST_F (SourcePillsTest, CaptionIsDrawnLeftOfThePills)
{
    const auto image = knock::test::snapshotOn (*pills, Palette::background);

    int captionPixels = 0;
    // The caption occupies x below 60, left of the first pill at 64; this counts pixels within 24
    // of textDim.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            captionPixels +=
                knock::test::near (image.getPixelAt (x, y), Palette::textDim, 24) ? 1 : 0;

    EXPECT_GT (captionPixels, 20);
    // The lit KIT pill in gold, an unlit one in the control colour.
    EXPECT_TRUE (knock::test::near (image.getPixelAt (68, 15), Palette::gold));
    EXPECT_TRUE (knock::test::near (image.getPixelAt (115, 15), Palette::control));
}

using SourcePillsInTheView = EditorFixture;

TEST_F (SourcePillsInTheView, PillClickShowsTheSourceToast)
{
    auto& v = view();
    auto* kick = v.sourcePills.pills[1];
    clickAt (*kick, kick->getLocalBounds().getCentre().toFloat());

    const auto kickStarter = starterOf ("KICK");
    EXPECT_EQ (v.sourcePills.getBounds(), juce::Rectangle<int> (404, 14, 346, 30));
    EXPECT_EQ (v.toastText,
               "Loaded the KICK starter: " +
                   knock::getFactoryPresets()[static_cast<size_t> (kickStarter)].description);

    // After an edit, the click only moves the source, so the toast names the source instead of a
    // loaded starter.
    setParameter (*processor, knock::ParamIds::glue, 70.0f);
    auto* hats = v.sourcePills.pills[3];
    clickAt (*hats, hats->getLocalBounds().getCentre().toFloat());
    EXPECT_EQ (v.toastText, "SOURCE: HATS. The detectors now listen for hats.");
}
